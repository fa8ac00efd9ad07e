// The Unicode form of a text by its byte-order mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lvp {

// Forms as the host numbers them: a Unicode encoding carries its form in bits 26 to 29.
constexpr int32_t kFormUtf16 = 0;
constexpr int32_t kFormUtf8 = 2;
constexpr int32_t kFormUtf16BE = 4;
constexpr int32_t kFormUtf16LE = 5;

struct UnicodeForm {
  int32_t form;
  size_t textOffset;  // the text proper begins after the mark
  size_t textLength;
};

// A mark of UTF-16 in either order, or of UTF-8; a text without a mark is taken as UTF-8.
UnicodeForm DetectUnicodeForm(std::span<const uint8_t> bytes);

}  // namespace lvp
