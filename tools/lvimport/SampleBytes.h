// The bytes of a media's samples, from the media's memory or from the file of its first data
// reference, for what lvimport shows of samples: the texts of text samples and the start of a
// timecode track. Import never reads sample data; the printers read only what they show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/Sample.h"

namespace lvimport {

class SampleBytes {
 public:
  explicit SampleBytes(const lv::MediaRecord& media) : media_(media) {}
  // The first `most` bytes of the sample, or all of a shorter one; none when they cannot be
  // read. The file is opened at the first read.
  std::optional<std::vector<uint8_t>> Read(const lvp::Sample& sample, size_t most);

 private:
  const lv::MediaRecord& media_;
  bool opened_ = false;
  std::ifstream file_;  // open when the media's samples lie in a file
};

}  // namespace lvimport
