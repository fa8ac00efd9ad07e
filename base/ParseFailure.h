// Why a box could not be read, where, and with what sizes: the reason is kept from the reader
// that found it up to the layer boundary, where it becomes the system's error code once, and it
// is told to the user as a sentence ("moov/trak[2]/mdia/minf/stbl/stsz at 8,412: 4,194,312
// entries need 16 MB, the box holds 7 KB").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "base/BoxPath.h"

namespace lv {

enum class ParseReason : uint8_t {
  kNone,
  kHeaderTruncated,   // the header does not fit in the bytes before the parent's end
  kSizeBelowHeader,   // the declared size is smaller than the header or the smallest box
  kSizeZero,          // size 0, which this form does not allow
  kLargeSize,         // a 64-bit size, which this form does not allow
  kPastParent,        // the box runs past the end of its parent
  kPayloadTooLarge,   // larger than the reader takes
  kTooShort,          // the box ends before its fields do
  kEntriesBeyondBox,  // its entry count needs more bytes than the box holds
  kWrongVersion,      // a version that this box's reader does not know
  kRepeated,          // a second box of a type of which one is allowed
  kMissing,           // a required box is absent
  kTrailingBytes,     // bytes after the fields, where none are allowed
  kBadValue,          // a field holds a value that cannot be used
  kReadFailed,        // the bytes could not be read
  kNotInflated,       // compressed bytes that do not inflate to the size they declare
};

// The reason's name, as the JSON shows it ("entriesBeyondBox").
inline const char* ParseReasonName(ParseReason reason);

struct ParseFailure {
  ParseReason reason = ParseReason::kNone;
  BoxPath path;          // the box that failed, from the outermost walked
  uint64_t offset = 0;   // of that box's first byte, from the start of what was walked
  uint64_t needed = 0;   // bytes its fields or entries need (kTooShort, kEntriesBeyondBox,
                         // kPastParent), or the value found (kWrongVersion, kBadValue)
  uint64_t held = 0;     // bytes the box or its parent holds
  uint64_t entries = 0;  // the entry count (kEntriesBeyondBox)

  explicit operator bool() const { return reason != ParseReason::kNone; }
};

// "4,194,312 entries need 16 MB, the box holds 7 KB": the reason with its sizes.
inline std::string DescribeParseReason(const ParseFailure& failure);
// The path, the offset and the reason: "moov/trak[2]/mdia at 8,412: the box ends before its
// fields do (needs 24 bytes, holds 20)". baseOffset is added to the failure's offset, so that
// a walk of a box read from a file tells the file's offset.
inline std::string DescribeParseFailure(const ParseFailure& failure, uint64_t baseOffset = 0);

// Byte counts as people read them: "512 bytes", "7 KB", "16 MB", "3 GB" (powers of 1024,
// to the nearest whole unit).
inline std::string ByteCountText(uint64_t bytes);
// A number with thousands separated: "4,194,312".
inline std::string GroupedNumber(uint64_t value);

// ---- definitions

namespace parse_text {

struct ReasonRow {
  ParseReason reason;
  const char* name;
};
constexpr ReasonRow kReasonNames[] = {
    {ParseReason::kNone, "none"},
    {ParseReason::kHeaderTruncated, "headerTruncated"},
    {ParseReason::kSizeBelowHeader, "sizeBelowHeader"},
    {ParseReason::kSizeZero, "sizeZero"},
    {ParseReason::kLargeSize, "largeSize"},
    {ParseReason::kPastParent, "pastParent"},
    {ParseReason::kPayloadTooLarge, "payloadTooLarge"},
    {ParseReason::kTooShort, "tooShort"},
    {ParseReason::kEntriesBeyondBox, "entriesBeyondBox"},
    {ParseReason::kWrongVersion, "wrongVersion"},
    {ParseReason::kRepeated, "repeated"},
    {ParseReason::kMissing, "missing"},
    {ParseReason::kTrailingBytes, "trailingBytes"},
    {ParseReason::kBadValue, "badValue"},
    {ParseReason::kReadFailed, "readFailed"},
    {ParseReason::kNotInflated, "notInflated"},
};

inline std::string CountedText(uint64_t count, const char* one, const char* many) {
  return GroupedNumber(count) + " " + (count == 1 ? one : many);
}

}  // namespace parse_text

inline const char* ParseReasonName(ParseReason reason) {
  auto row = std::find_if(std::begin(parse_text::kReasonNames), std::end(parse_text::kReasonNames),
                          [reason](const parse_text::ReasonRow& r) { return r.reason == reason; });
  return row == std::end(parse_text::kReasonNames) ? "unknown" : row->name;
}

inline std::string GroupedNumber(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

inline std::string ByteCountText(uint64_t bytes) {
  constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1024) return parse_text::CountedText(bytes, "byte", "bytes");
  // Whole units, the nearest: 7,000 bytes read "7 KB", 16,777,248 "16 MB".
  long double value = (long double)bytes / 1024;
  size_t unit = 0;
  for (; unit + 1 < std::size(kUnits) && value >= 1023.5L; ++unit) value /= 1024;
  return GroupedNumber(uint64_t(value + 0.5L)) + " " + kUnits[unit];
}

inline std::string DescribeParseReason(const ParseFailure& f) {
  switch (f.reason) {
    case ParseReason::kNone:
      return "no failure";
    case ParseReason::kHeaderTruncated:
      return "the box header is cut off (" + parse_text::CountedText(f.held, "byte", "bytes") +
             " left)";
    case ParseReason::kSizeBelowHeader:
      return "the box declares " + parse_text::CountedText(f.needed, "byte", "bytes") +
             ", less than its header";
    case ParseReason::kSizeZero:
      return "the box declares size 0, which is not allowed here";
    case ParseReason::kLargeSize:
      return "the box declares a 64-bit size, which is not allowed here";
    case ParseReason::kPastParent:
      return "the box declares " + ByteCountText(f.needed) + ", its parent holds " +
             ByteCountText(f.held);
    case ParseReason::kPayloadTooLarge:
      return "the box declares " + ByteCountText(f.needed) + ", more than can be read";
    case ParseReason::kTooShort:
      return "the box ends before its fields do (needs " +
             parse_text::CountedText(f.needed, "byte", "bytes") + ", holds " +
             GroupedNumber(f.held) + ")";
    case ParseReason::kEntriesBeyondBox:
      return parse_text::CountedText(f.entries, "entry needs ", "entries need ") +
             ByteCountText(f.needed) + ", the box holds " + ByteCountText(f.held);
    case ParseReason::kWrongVersion:
      return "version " + std::to_string(f.needed) + " is not known";
    case ParseReason::kRepeated:
      return "the box appears a second time, where one is allowed";
    case ParseReason::kMissing:
      return "a required box is missing";
    case ParseReason::kTrailingBytes:
      return parse_text::CountedText(f.held, "byte follows", "bytes follow") + " the box's fields";
    case ParseReason::kBadValue:
      // The value may be a signed field's (a media time below -1).
      return "a field holds a value that cannot be used (" +
             (int64_t(f.needed) < 0 ? "-" + GroupedNumber(0 - f.needed) : GroupedNumber(f.needed)) +
             ")";
    case ParseReason::kReadFailed:
      return "the bytes could not be read";
    case ParseReason::kNotInflated:
      return "the compressed bytes do not inflate to the " + ByteCountText(f.needed) +
             " they declare";
  }
  return "unknown reason";
}

inline std::string DescribeParseFailure(const ParseFailure& f, uint64_t baseOffset) {
  std::string where = f.path.Empty() ? "the box" : f.path.Text();
  return where + " at " + GroupedNumber(baseOffset + f.offset) + ": " + DescribeParseReason(f);
}

}  // namespace lv
