// The texts of a text media's samples (3GPP TS 26.245 5.17: a 16-bit length, then the text in
// UTF-8, or in UTF-16 after a byte-order mark, then style boxes), read from the media's memory
// or from the file of its first data reference.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/HostTypes.h"
#include "platform/movie/Sample.h"
#include "tools/lvimport/SampleBytes.h"

namespace lvimport {

// The text of a sample's bytes as UTF-8; none for bytes that do not hold one.
std::optional<std::string> TextOfSample(std::span<const uint8_t> bytes);

class SampleTexts {
 public:
  // Texts only for a media of text ('text' or 'sbtl'); none for others.
  explicit SampleTexts(const lv::MediaRecord& media);
  std::optional<std::string> TextOf(const lvp::Sample& sample);

 private:
  bool isText_ = false;
  SampleBytes samples_;
};

}  // namespace lvimport
