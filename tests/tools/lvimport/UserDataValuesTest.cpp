// The user-data items the movie keeps as bytes, decoded: the 3GPP metadata boxes and the items
// of an MP4 'meta', each case a box built here and the values it must read as.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/support/BoxBuilder.h"
#include "tools/lvimport/UserDataValues.h"

namespace {

using lvtest::Box;
using lvtest::Bytes;

// Runs a table of box bytes through DecodeUserData and compares what comes back as one line of
// text. Cases builds each box and pairs it with its expected line; the test at the end splits the
// built bytes into type and payload, decodes them and prints the values with Shown. A changed
// name, order or printed value therefore fails the case. Damaged input, or a type that is not
// decoded, must give no values at all, which Shown prints as an empty string.
constexpr uint16_t kEnglish = 0x15C7;   // "eng" packed
// Each letter takes five bits, counted from 0x60: j, p and n are 10, 16 and 14, and 10 << 10 | 16
// << 5 | 14 is 0x2A0E.
constexpr uint16_t kJapanese = 0x2A0E;  // "jpn" packed

// name=value, separated by "; ": texts in quotes, lists in brackets.
std::string Shown(const std::vector<lvimport::UserDataValue>& values) {
  std::string shown;
  for (const lvimport::UserDataValue& v : values) {
    if (!shown.empty()) shown += "; ";
    shown += v.name + "=";
    if (const auto* text = std::get_if<std::string>(&v.value)) shown += "\"" + *text + "\"";
    if (const auto* number = std::get_if<int64_t>(&v.value)) shown += std::to_string(*number);
    // %g drops trailing zeros: -2.5 stays -2.5, and 53.0 prints as 53, the same text an integer
    // would give.
    if (const auto* real = std::get_if<double>(&v.value)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", *real);
      shown += text;
    }
    if (const auto* list = std::get_if<std::vector<std::string>>(&v.value)) {
      shown += "[";
      for (size_t i = 0; i < list->size(); ++i) shown += (i ? "," : "") + (*list)[i];
      shown += "]";
    }
  }
  return shown;
}

// Puts the ending zero of a text after all that the box holds so far. Where a box has several
// texts the calls nest: in the first loci case the innermost closes "Pier" before the role and the
// coordinates follow.
Box Zero(Box box) {
  return box.U8(0);
}

// The array reference takes four characters and their NUL, so a type of another length does not
// compile.
Box DataItem(const char (&type)[5], uint32_t wellKnownType, const Bytes& value) {
  return Box(type).Child(Box("data").U32(wellKnownType).U32(0).Raw(value));
}

struct Case {
  const char* what;
  Box box;
  const char* expected;  // empty: nothing decoded
};

// A byte order mark, then big-endian units: 0x0053, 0x3042, the pair D83D DE00 and a zero unit as
// the end. The pair gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
const Bytes kUtf16Title = {0xFE, 0xFF, 0x00, 'S', 0x30, 0x42, 0xD8, 0x3D, 0xDE, 0x00, 0, 0};

// The damaged boxes also check that fields read before the damage are not returned: the kywd that
// counts two keywords but holds one yields not even its language.
std::vector<Case> Cases() {
  return {
      {"perf", Zero(Box("perf").Full(0, 0).U16(kEnglish).Text("Nobody")),
       "language=\"eng\"; text=\"Nobody\""},
      {"perf in UTF-16 with a surrogate pair",
       Box("perf").Full(0, 0).U16(kJapanese).Raw(kUtf16Title),
       "language=\"jpn\"; text=\"S\u3042\U0001F600\""},
      {"gnre", Zero(Box("gnre").Full(0, 0).U16(kEnglish).Text("Speech")),
       "language=\"eng\"; text=\"Speech\""},
      {"albm with its track number",
       Zero(Box("albm").Full(0, 0).U16(kEnglish).Text("Harbour")).U8(7),
       "language=\"eng\"; text=\"Harbour\"; trackNumber=7"},
      {"albm without a track number", Zero(Box("albm").Full(0, 0).U16(kEnglish).Text("Harbour")),
       "language=\"eng\"; text=\"Harbour\""},
      {"yrrc", Box("yrrc").Full(0, 0).U16(2008), "year=2008"},
      {"loci",
       Zero(Zero(Zero(Box("loci").Full(0, 0).U16(kEnglish).Text("Pier"))
                     .U8(1)
                     .U32(uint32_t(-0x28000))  // -2.5
                     .U32(0x350000)            // 53
                     .U32(0x00018000)          // 1.5
                     .Text("earth"))
                .Text("at low tide")),
       "language=\"eng\"; name=\"Pier\"; role=\"real\"; longitude=-2.5; latitude=53; "
       "altitude=1.5; body=\"earth\"; notes=\"at low tide\""},
      {"loci whose language packs no letters, as ffmpeg writes it",
       Zero(Zero(Zero(Box("loci").Full(0, 0).U16(0)).U8(0).U32(0).U32(0).U32(0).Text("moon"))),
       "name=\"\"; role=\"shooting\"; longitude=0; latitude=0; altitude=0; body=\"moon\"; "
       "notes=\"\""},
      {"kywd", Box("kywd").Full(0, 0).U16(kEnglish).U8(2).U8(3).Text("sea").U8(4).Text("dawn"),
       "language=\"eng\"; keywords=[sea,dawn]"},
      {"clsf", Zero(Box("clsf").Full(0, 0).Code("LVTS").U16(3).U16(kEnglish).Text("Nature")),
       "entity=\"LVTS\"; table=3; language=\"eng\"; text=\"Nature\""},
      {"rtng",
       Zero(Box("rtng").Full(0, 0).Code("LVRA").Code("ALL ").U16(kEnglish).Text("All ages")),
       "entity=\"LVRA\"; criteria=\"ALL \"; language=\"eng\"; text=\"All ages\""},
      {"meta with ilst items",
       Box("meta").Full(0, 0).Children(
           {Box("hdlr").Full(0, 0).U32(0).Code("mdir").Code("appl").Zeros(9),
            Box("ilst").Children({
                DataItem("\xA9nam", 1, {'D', 'a', 'w', 'n'}),
                DataItem("trkn", 0, {0, 0, 0, 3, 0, 12, 0, 0}),
                DataItem("tmpo", 21, {0xFF, 0xFE}),
                DataItem("covr", 13, {0xFF, 0xD8}),
            })}),
       "\u00A9nam=\"Dawn\"; trkn=\"3/12\"; tmpo=-2"},
      {"yrrc cut short", Box("yrrc").Full(0, 0).U8(7), ""},
      {"kywd counting more keywords than there are",
       Box("kywd").Full(0, 0).U16(kEnglish).U8(2).U8(3).Text("sea"), ""},
      {"perf that is not UTF-8", Zero(Box("perf").Full(0, 0).U16(kEnglish).U8(0xC3)), ""},
      {"loci cut in its coordinates",
       Zero(Box("loci").Full(0, 0).U16(kEnglish).Text("P")).U8(0).U16(1), ""},
      {"a type not decoded", Box("Xtra").U32(1), ""},
  };
}

TEST(LvimportUserDataValues, EachBoxReadsAsItsValues) {
  for (const Case& c : Cases()) {
    Bytes box = c.box.Build();
    // The casts come before the shifts because a uint8_t promotes to int, where a byte of 0x80 or
    // more shifted by 24 would not fit.
    uint32_t type =
        uint32_t(box[4]) << 24 | uint32_t(box[5]) << 16 | uint32_t(box[6]) << 8 | box[7];
    // Only the size and type are cut off, so the payload of a full box still starts with its
    // version and flags: for yrrc it is 00 00 00 00 07 D8, year 2008. The span owns nothing and
    // needs box alive.
    std::span<const uint8_t> payload(box.data() + 8, box.size() - 8);
    EXPECT_EQ(Shown(lvimport::DecodeUserData(type, payload)), c.expected) << c.what;
  }
}

}  // namespace
