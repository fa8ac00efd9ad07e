// The records of 3GPP timed text (3GPP TS 26.245) as the TeXML import holds them. The readers
// of attribute values are declared in ValueParsers.h, the sample encoder in
// TextSampleEncoding.h.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

#pragma pack(push, 1)
struct RGBAColor {
  uint8_t red, green, blue, alpha;
  bool operator==(const RGBAColor&) const = default;
};

// The host's colour: three unsigned 16-bit components.
struct RGB16Color {
  uint16_t red, green, blue;
  bool operator==(const RGB16Color&) const = default;
};

// Face flags of a style.
constexpr uint8_t kFaceBold = 1;
constexpr uint8_t kFaceItalic = 2;
constexpr uint8_t kFaceUnderline = 4;

// The 16-bit fields are native in the description's default style and the shared-style table,
// big-endian in a run table and a 'styl' box (SwapStyleRecord turns one into the other).
struct StyleRecord {
  uint16_t startChar;  // character offsets, end exclusive
  uint16_t endChar;
  uint16_t fontID;  // refers to the font table
  uint8_t faceFlags;
  uint8_t fontSize;
  RGBAColor textColor;
  bool operator==(const StyleRecord&) const = default;
};

struct BoxRecord {
  int16_t top, left, bottom, right;
  bool operator==(const BoxRecord&) const = default;
};

// Justification values of a description.
constexpr int8_t kJustifyLeftOrTop = 0;
constexpr int8_t kJustifyCenter = 1;
constexpr int8_t kJustifyRightOrBottom = -1;

// The fixed part of a 'tx3g' sample description as handed to the host: native byte order. The
// 'ftab' box (big-endian) follows it.
struct TextDescriptionRecord {
  int32_t descriptionSize;  // the whole description, 'ftab' box included
  FourCC dataFormat;        // 'tx3g'
  uint8_t reserved[6];
  int16_t dataRefIndex;  // 1
  uint32_t displayFlags;
  int8_t horizontalJustification;
  int8_t verticalJustification;
  RGBAColor backgroundColor;
  BoxRecord defaultTextBox;
  StyleRecord defaultStyle;
};
#pragma pack(pop)

static_assert(sizeof(RGBAColor) == 4);
static_assert(sizeof(StyleRecord) == 12);
static_assert(sizeof(BoxRecord) == 8);
static_assert(sizeof(TextDescriptionRecord) == 46);

// Display flags of a description (3GPP TS 26.245 text sample entry).
constexpr uint32_t kDisplayScrollIn = 0x20;
constexpr uint32_t kDisplayScrollOut = 0x40;
constexpr uint32_t kDisplayScrollHorizontal = 0x80;
constexpr uint32_t kDisplayScrollReverse = 0x100;
constexpr uint32_t kDisplayContinuousKaraoke = 0x800;
constexpr uint32_t kDisplayWriteVertically = 0x20000;

}  // namespace lv
