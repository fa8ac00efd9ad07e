/*
 * Compares the start of a text with each known mark in turn and reports the first match with the
 * mark cut off.
 */
#include "platform/text/UnicodeForm.h"

#include <algorithm>
#include <initializer_list>

namespace lvp {
namespace {

struct MarkRow {
  std::initializer_list<uint8_t> mark;
  int32_t form;
};

const MarkRow kMarks[] = {
    {{0xEF, 0xBB, 0xBF}, kFormUtf8},
    {{0xFE, 0xFF}, kFormUtf16BE},
    {{0xFF, 0xFE}, kFormUtf16LE},
};

}  // namespace

UnicodeForm DetectUnicodeForm(std::span<const uint8_t> bytes) {
  for (const MarkRow& row : kMarks) {
    // The size test comes first, so that a text shorter than the mark is not read past its end.
    if (bytes.size() >= row.mark.size() &&
        std::equal(row.mark.begin(), row.mark.end(), bytes.begin())) {
      return {row.form, row.mark.size(), bytes.size() - row.mark.size()};
    }
  }
  return {kFormUtf8, 0, bytes.size()};
}

}  // namespace lvp
