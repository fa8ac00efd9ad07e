#include "tools/lvimport/UserDataValues.h"

#include <optional>
#include <string>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "platform/text/HostLanguages.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;
using Values = std::vector<UserDataValue>;
using lv::ByteCursor;

constexpr uint8_t kUtf16Mark[] = {0xFE, 0xFF};

// A string of the 3GPP boxes: UTF-16 after a byte-order mark, else UTF-8; it ends at its
// terminator (two zero bytes for UTF-16) or at the end of the bytes.
std::optional<std::string> ReadString(ByteCursor& cursor) {
  uint8_t first = 0, second = 0;
  ByteCursor ahead = cursor;
  bool utf16 = ahead.Read8(first) && ahead.Read8(second) && first == kUtf16Mark[0] &&
               second == kUtf16Mark[1];
  std::vector<uint8_t> bytes;
  if (utf16) {
    cursor = ahead;
    for (uint16_t unit = 0; cursor.Read16(unit) && unit != 0;) {
      bytes.push_back(uint8_t(unit >> 8));
      bytes.push_back(uint8_t(unit));
    }
    return Utf16ToUtf8(bytes);
  }
  for (uint8_t b = 0; cursor.Read8(b) && b != 0;) bytes.push_back(b);
  if (!IsUtf8(bytes)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

bool SkipFullBoxHeader(ByteCursor& cursor) {
  uint8_t version = 0;
  uint32_t flags = 0;
  return lv::ReadFullBoxHeader(cursor, version, flags);
}

// A code that packs no letters (some muxers write zero) is passed over.
bool AddLanguage(ByteCursor& cursor, Values& values) {
  uint16_t packed = 0;
  if (!cursor.Read16(packed)) return false;
  if (std::optional<std::string> language = lvp::UnpackIsoLanguage(packed & 0x7FFF))
    values.push_back({"language", *language});
  return true;
}

bool AddString(ByteCursor& cursor, const char* name, Values& values) {
  std::optional<std::string> text = ReadString(cursor);
  if (!text) return false;
  values.push_back({name, *text});
  return true;
}

// 'perf', 'gnre' and the other plain strings: a language and a string.
bool LanguageString(ByteCursor c, Values& values) {
  return SkipFullBoxHeader(c) && AddLanguage(c, values) && AddString(c, "text", values);
}

// 'albm': a language, the title and, when there is one, the track number.
bool Album(ByteCursor c, Values& values) {
  if (!SkipFullBoxHeader(c) || !AddLanguage(c, values) || !AddString(c, "text", values))
    return false;
  uint8_t track = 0;
  if (c.Read8(track)) values.push_back({"trackNumber", int64_t(track)});
  return true;
}

bool Year(ByteCursor c, Values& values) {
  uint16_t year = 0;
  if (!SkipFullBoxHeader(c) || !c.Read16(year)) return false;
  values.push_back({"year", int64_t(year)});
  return true;
}

bool AddFixed(ByteCursor& cursor, const char* name, Values& values) {
  uint32_t fixed = 0;
  if (!cursor.Read32(fixed)) return false;
  values.push_back({name, double(int32_t(fixed)) / 65536.0});
  return true;
}

// 'loci': a language, the place's name, its role, longitude, latitude and altitude (16.16),
// the astronomical body and notes.
bool Location(ByteCursor c, Values& values) {
  constexpr const char* kRoles[] = {"shooting", "real", "fictional"};
  uint8_t role = 0;
  if (!SkipFullBoxHeader(c) || !AddLanguage(c, values) || !AddString(c, "name", values) ||
      !c.Read8(role))
    return false;
  if (role < std::size(kRoles))
    values.push_back({"role", std::string(kRoles[role])});
  else
    values.push_back({"role", int64_t(role)});
  return AddFixed(c, "longitude", values) && AddFixed(c, "latitude", values) &&
         AddFixed(c, "altitude", values) && AddString(c, "body", values) &&
         AddString(c, "notes", values);
}

// 'kywd': a language and a counted list of counted strings.
bool Keywords(ByteCursor c, Values& values) {
  uint8_t count = 0;
  if (!SkipFullBoxHeader(c) || !AddLanguage(c, values) || !c.Read8(count)) return false;
  std::vector<std::string> keywords;
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t size = 0;
    ByteCursor keyword;
    if (!c.Read8(size) || !c.Sub(size, keyword)) return false;
    std::optional<std::string> text = ReadString(keyword);
    if (!text) return false;
    keywords.push_back(*text);
  }
  values.push_back({"keywords", keywords});
  return true;
}

bool AddCode(ByteCursor& cursor, const char* name, Values& values) {
  uint32_t code = 0;
  if (!cursor.Read32(code)) return false;
  values.push_back({name, FourCCToText(code)});
  return true;
}

// 'clsf': the classifying entity, its table, a language and the classification.
bool Classification(ByteCursor c, Values& values) {
  uint16_t table = 0;
  if (!SkipFullBoxHeader(c) || !AddCode(c, "entity", values) || !c.Read16(table)) return false;
  values.push_back({"table", int64_t(table)});
  return AddLanguage(c, values) && AddString(c, "text", values);
}

// 'rtng': the rating entity, the criteria, a language and the rating.
bool Rating(ByteCursor c, Values& values) {
  return SkipFullBoxHeader(c) && AddCode(c, "entity", values) && AddCode(c, "criteria", values) &&
         AddLanguage(c, values) && AddString(c, "text", values);
}

// ---- MP4 metadata items

// Well-known types of a 'data' box (ISO/IEC 14496-12 and the MP4 metadata conventions).
constexpr uint32_t kImplicit = 0, kUtf8 = 1, kUtf16 = 2, kSignedInt = 21, kUnsignedInt = 22;

// 'trkn' and 'disk' hold their number and count after two reserved bytes.
std::optional<std::string> NumberOfCount(ByteCursor data) {
  uint16_t number = 0, count = 0;
  if (!data.Skip(2) || !data.Read16(number) || !data.Read16(count)) return std::nullopt;
  return count ? std::to_string(number) + "/" + std::to_string(count) : std::to_string(number);
}

std::optional<UserDataValue::Value> DataValue(lv::FourCC item, uint32_t type, ByteCursor data) {
  std::span<const uint8_t> bytes{data.Current(), data.Remaining()};
  if (type == kUtf8) {
    if (!IsUtf8(bytes)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
  }
  if (type == kUtf16) {
    if (std::optional<std::string> text = Utf16ToUtf8(bytes)) return *text;
    return std::nullopt;
  }
  uint64_t number = 0;
  if ((type == kSignedInt || type == kUnsignedInt) && data.Remaining() >= 1 &&
      data.Remaining() <= 8 && data.ReadBig(data.Remaining(), number)) {
    if (type == kUnsignedInt) return int64_t(number);
    unsigned shift = unsigned(64 - bytes.size() * 8);
    return int64_t(number << shift) >> shift;
  }
  if (type == kImplicit && (item == lv::box::kTrkn || item == lv::box::kDisk))
    if (std::optional<std::string> text = NumberOfCount(data)) return *text;
  return std::nullopt;
}

// Each item of an 'ilst', named by its type, with the value of its first 'data' box.
void ListItems(ByteCursor ilst, Values& values) {
  lv::Box item, child;
  while (lv::NextBox(ilst, lv::kIsoBoxes, item)) {
    ByteCursor children = item.payload;
    while (lv::NextBox(children, lv::kIsoBoxes, child)) {
      uint32_t type = 0;
      if (child.type != lv::box::kData || !child.payload.Read32(type) || !child.payload.Skip(4))
        continue;
      if (auto value = DataValue(item.type, type & 0x00FFFFFF, child.payload))
        values.push_back({FourCCToText(item.type), *value});
      break;
    }
  }
}

bool Metadata(ByteCursor c, Values& values) {
  if (!SkipFullBoxHeader(c)) return false;
  lv::Box box;
  while (lv::NextBox(c, lv::kIsoBoxes, box))
    if (box.type == lv::box::kIlst) ListItems(box.payload, values);
  return !values.empty();
}

struct Decoder {
  lv::FourCC type;
  bool (*decode)(ByteCursor, Values&);
};

constexpr Decoder kDecoders[] = {
    {lv::box::kPerf, LanguageString}, {lv::box::kGnre, LanguageString},
    {lv::box::kAuth, LanguageString}, {lv::box::kTitl, LanguageString},
    {lv::box::kDscp, LanguageString}, {lv::box::kCprt, LanguageString},
    {lv::box::kAlbm, Album},          {lv::box::kYrrc, Year},
    {lv::box::kLoci, Location},       {lv::box::kKywd, Keywords},
    {lv::box::kClsf, Classification}, {lv::box::kRtng, Rating},
    {lv::box::kMeta, Metadata},
};

}  // namespace

std::vector<UserDataValue> DecodeUserData(lv::FourCC type, std::span<const uint8_t> bytes) {
  for (const Decoder& d : kDecoders) {
    if (d.type != type) continue;
    Values values;
    if (d.decode(ByteCursor(bytes), values)) return values;
    return {};
  }
  return {};
}

}  // namespace lvimport
