/*
 * Copies the start of a sample from memory, or from a file that is opened once and kept for later
 * reads.
 */
#include "tools/lvimport/SampleBytes.h"

#include <algorithm>

#include "platform/movie/Media.h"

namespace lvimport {

using namespace lv::fourcc_literals;

std::optional<std::vector<uint8_t>> SampleBytes::Read(const lvp::Sample& sample, size_t most) {
  size_t size = std::min<size_t>(sample.size, most);
  if (sample.inMemory) {
    std::span<const uint8_t> bytes = sample.bytes.first(std::min(size, sample.bytes.size()));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  // Set before the attempt, so a file that fails to open is not tried again for each sample.
  if (!opened_) {
    opened_ = true;
    const std::vector<lvp::DataReference>& references = media_.DataReferences();
    if (!references.empty() && references.front().type == "alis"_4cc)
      if (std::optional<std::string> path = references.front().AliasPath())
        file_.open(*path, std::ios::binary);
  }
  if (!file_.is_open()) return std::nullopt;
  std::vector<uint8_t> bytes(size);
  // An earlier read past the end leaves the stream in a failed state, in which the next read would
  // fail too.
  file_.clear();
  file_.seekg(std::streamoff(sample.dataOffset));
  if (!file_.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
    return std::nullopt;
  return bytes;
}

}  // namespace lvimport
