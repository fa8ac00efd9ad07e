/*
 * Gets the text of samples of a text media, from memory or from the file the constructor opened.
 * Both routes end in TextOfSample, which checks the length and converts to UTF-8.
 */
#include "tools/lvimport/SampleTexts.h"

#include <algorithm>
#include <vector>

#include "base/ByteCursor.h"
#include "platform/movie/Media.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {

using namespace lv::fourcc_literals;

std::optional<std::string> TextOfSample(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes);
  uint16_t length = 0;
  lv::ByteCursor text;
  // The length must be read first, as the text starts behind it: 00 02 48 69 gives "Hi". A length
  // that runs past the sample yields no text.
  if (!cursor.Read16(length) || !cursor.Sub(length, text)) return std::nullopt;
  std::span<const uint8_t> t{text.Current(), text.Remaining()};
  if (t.size() >= 2 && t[0] == 0xFE && t[1] == 0xFF) return Utf16ToUtf8(t.subspan(2));
  if (!IsUtf8(t)) return std::nullopt;
  return std::string(t.begin(), t.end());
}

SampleTexts::SampleTexts(const lv::MediaRecord& media)
    : isText_(media.HandlerType() == "text"_4cc || media.HandlerType() == "sbtl"_4cc) {
  // Each early return leaves file_ closed, which TextOf takes as having no file to read.
  if (!isText_ || media.DataReferences().empty()) return;
  const lvp::DataReference& reference = media.DataReferences().front();
  if (reference.type != "alis"_4cc) return;
  if (std::optional<std::string> path = reference.AliasPath()) file_.open(*path, std::ios::binary);
}

std::optional<std::string> SampleTexts::TextOf(const lvp::Sample& sample) {
  if (!isText_) return std::nullopt;
  if (sample.inMemory) return TextOfSample(sample.bytes);
  if (!file_.is_open()) return std::nullopt;
  // The length field and the most text it can count: style boxes after it are not read.
  constexpr size_t kLongestText = 2 + 0xFFFF;
  std::vector<uint8_t> bytes(std::min<size_t>(sample.size, kLongestText));
  // An earlier read that ran past the end leaves the stream failed, and seekg would then not move.
  file_.clear();
  file_.seekg(std::streamoff(sample.dataOffset));
  if (!file_.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
    return std::nullopt;
  return TextOfSample(bytes);
}

}  // namespace lvimport
