/*
 * Turns a stored text sample into a UTF-8 string. A bounded read fetches the start of the sample,
 * then the counted length is checked against the bytes that arrived before the text is decoded. A
 * media of another handler, a failed read or a length past the bytes gives nullopt.
 */
#include "tools/lvimport/SampleTexts.h"

#include <vector>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "platform/movie/Media.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {

using namespace lv::fourcc_literals;

std::optional<std::string> TextOfSample(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes);
  uint16_t length = 0;
  lv::ByteCursor text;
  if (!cursor.Read16(length) || !cursor.Sub(length, text)) return std::nullopt;
  std::span<const uint8_t> t{text.Current(), text.Remaining()};
  // The mark selects the decoder and is not passed on: 00 04 FE FF 00 41 counts four bytes and
  // converts only 00 41, giving "A".
  if (t.size() >= 2 && t[0] == 0xFE && t[1] == 0xFF) return Utf16ToUtf8(t.subspan(2));
  if (!IsUtf8(t)) return std::nullopt;
  return std::string(t.begin(), t.end());
}

SampleTexts::SampleTexts(const lv::MediaRecord& media)
    : isText_(media.HandlerType() == lv::handler::kText ||
              media.HandlerType() == lv::handler::kSbtl),
      samples_(media) {}

std::optional<std::string> SampleTexts::TextOf(const lvp::Sample& sample) {
  if (!isText_) return std::nullopt;
  // The length field and the most text it can count: style boxes after it are not read.
  constexpr size_t kLongestText = 2 + 0xFFFF;
  std::optional<std::vector<uint8_t>> bytes = samples_.Read(sample, kLongestText);
  if (!bytes) return std::nullopt;
  return TextOfSample(*bytes);
}

}  // namespace lvimport
