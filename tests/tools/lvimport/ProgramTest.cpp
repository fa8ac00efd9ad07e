// lvimport run as a user runs it: options, exit codes, messages, the component list and the
// JSON of an imported AMR file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/AmrFixture.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::AmrOfType7Frames;
using lvtest::RunLvimport;
using Bytes = std::vector<uint8_t>;

// getline drops the newline, and a final newline adds no empty line: "a\nb\n" gives two entries
// and empty text gives none. The tests can therefore compare the number of lines with the number
// of JSON objects printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Parses one line strictly (UTF-8 checked); a failure names the line.
rapidjson::Document ParseLine(const std::string& line) {
  // The checks below are EXPECT because the ASSERT forms return without a value, which does not
  // compile in a function that returns a document. Values looked up in the result point into it,
  // so a caller that keeps such a reference must keep the document too.
  rapidjson::Document doc;
  // Without the flag RapidJSON would pass malformed UTF-8 inside strings. Anything but white space
  // after the first value is also an error, so two objects on one line fail here.
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
  EXPECT_FALSE(doc.HasParseError()) << line;
  EXPECT_TRUE(doc.IsObject()) << line;
  return doc;
}

// Order and repeats are kept, so comparing the result with a vector checks the exact sequence.
// GetInt needs each number to fit in an int; the largest expected here, 0x40000000, does.
std::vector<int> Ints(const rapidjson::Value& array) {
  std::vector<int> values;
  for (const auto& v : array.GetArray()) values.push_back(v.GetInt());
  return values;
}

// Copies the strings out, so the result may outlive the document it was read from.
std::vector<std::string> Strings(const rapidjson::Value& array) {
  std::vector<std::string> values;
  for (const auto& v : array.GetArray()) values.emplace_back(v.GetString());
  return values;
}

// Big-endian bytes of a description built field by field.
class BigEndian {
 public:
  // Each builder method returns the object itself, so a description is one chained expression in
  // field order. U32(107) appends 00 00 00 6B.
  BigEndian& U32(uint32_t v) { return Put(v, 4); }
  BigEndian& U16(uint32_t v) { return Put(v, 2); }
  BigEndian& U8(uint32_t v) { return Put(v, 1); }
  // The parameter is a reference to an array of five, so a literal that is not exactly four
  // characters long does not compile. The closing zero is not copied.
  BigEndian& Code(const char (&c)[5]) {
    bytes_.insert(bytes_.end(), c, c + 4);
    return *this;
  }
  BigEndian& Zeros(size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  // Upper-case digits, two for each byte, because the result is compared as text with the
  // program's "hex" member: 107 written by U32 becomes "0000006B".
  std::string Hex() const {
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (uint8_t b : bytes_) {
      std::snprintf(digits, sizeof digits, "%02X", b);
      hex += digits;
    }
    return hex;
  }

 private:
  BigEndian& Put(uint32_t v, int bytes) {
    // Runs from the highest byte down. For 0xFFFE in two bytes, the shift by 8 gives FF and the
    // shift by 0 gives FE; bits above the requested width are dropped by the cast. The index must
    // be signed for the loop to end after byte 0.
    for (int i = bytes - 1; i >= 0; --i) bytes_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes bytes_;
};

// The AMR sound description as a movie file holds it: version-1 fields, then the 'wave' atom.
std::string AmrDescriptionHex() {
  // The sizes must add up whenever a field changes. The fixed part is 36 bytes and the four
  // version-1 fields 16, together 52. The 'wave' atom is its own 8-byte header plus children of
  // 12, 10, 17 and 8, which makes 55; 52 + 55 is the 107 at the start. The rate is 16.16 fixed
  // point: 0x1F40 is 8000, with a zero fraction.
  return BigEndian()
      .U32(107)
      .Code("samr")
      .Zeros(6)
      .U16(1)  // size, format, reserved, data ref
      .U16(1)
      .U16(0)
      .U32(0)  // version, revision, vendor
      .U16(1)
      .U16(16)
      .U16(0xFFFE)
      .U16(0)           // channels, bits, compression, packet
      .U32(0x1F400000)  // 8000 Hz
      .U32(1600)
      .U32(320)
      .U32(320)
      .U32(2)  // version-1 fields
      .U32(55)
      .Code("wave")
      .U32(12)
      .Code("frma")
      .Code("samr")
      .U32(10)
      .Code("enda")
      .U16(0)
      .U32(17)
      .Code("samr")
      .Code("krvo")
      .U8(1)
      .U8(0xFF)
      .U8(0x81)
      .U8(0)
      .U8(10)
      .U32(8)
      .U32(0)
      .Hex();
}

// Help and version are ordinary output: the texts are looked for on standard output, and standard
// error only explains a failure.
TEST(LvimportProgram, HelpAndVersionExitZero) {
  lvtest::ProgramResult help = RunLvimport({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  for (const char* option :
       {"--importer", "--json", "--samples", "--components", "--pref", "--recursive", "--jobs"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The newline in the pattern pins the end of the usage line, so anything added after [FILE...]
  // fails.
  EXPECT_NE(help.out.find("Usage: lvimport [OPTIONS] [FILE...]\n"), std::string::npos);
  EXPECT_NE(help.out.find("\n  FILE... "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("seconds (1.5s) or h:mm:ss.mmm"), std::string::npos) << help.out;

  lvtest::ProgramResult version = RunLvimport({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  // The whole output is compared, so nothing may be printed around the version. LV_PROGRAM_VERSION
  // has to be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(version.out, "lvimport " LV_PROGRAM_VERSION "\n");
}

TEST(LvimportProgram, UsageErrorsExitTwoAndImportNothing) {
  lvtest::TempDir folder;
  // A file that can really be imported, so that arguments wrongly accepted would show as an exit
  // code other than 2 or as text on standard output.
  std::string amr = folder.Write("speech.amr", AmrOfType7Frames(3));
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-option"},            // not an option of the program
      {"--importer"},                  // without its value
      {"--importer", "toolong", amr},  // more than four characters
      {"--importer", "", amr},         // no character at all
      {"--importer", "zzzz", amr},     // no importer registered under it
      {"--pref", "LogTSML", amr},      // no '='
      {"--pref", "=1", amr},           // no name
      {"--components", amr},           // listing and importing at once
      {"--components", "--samples"},
      {"-o", folder.File("out.amr"), amr, amr},  // one output for several movies
      {"-o", folder.File("out.amr")},            // the bundled samples are several too
      {"-o", folder.File("out.xyz"), amr},       // no form has that extension
      {"-o", folder.File("out"), amr},           // nor none
      {"-o", "", amr},                           // no name at all
      {"-o", folder.File("out.amr"), "--format", "wav", amr},
      {"--force", amr},  // options of -o without it
      {"--track", "1", amr},
      {"-o", folder.File("out.amr"), "--track", "0", amr},
      {"--jobs", "0", amr},  // no worker
      {"--jobs", "two", amr},
  };
  for (const auto& arguments : cases) {
    lvtest::ProgramResult run = RunLvimport(arguments);
    // Only the first two arguments name a case in a failure message; cases that begin alike, such
    // as those with "-o", are told apart by the error text printed with the exit code.
    std::string shown = arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : "");
    EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // rfind with position 0 can match only at the very start, so this is a prefix test: the
    // message must open with the program's name.
    EXPECT_EQ(run.err.rfind("lvimport: ", 0), 0u) << shown << ": " << run.err;
  }
  // Several cases name an output file in this folder. Finding only the input afterwards shows that
  // none of them created one, not even an empty one.
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"speech.amr"});
}

// A name that nothing reads is most likely mistyped: the run goes on, with a warning.
TEST(LvimportProgram, AnUnknownPreferenceIsWarnedAbout) {
  lvtest::TempDir folder;
  std::string amr = folder.Write("speech.amr", AmrOfType7Frames(3));
  // Two letters of LogTSML are swapped here, the sort of slip the warning is for. Exit code 0
  // shows that the import still took place.
  lvtest::ProgramResult unknown = RunLvimport({"--pref", "LogTSLM=1", amr});
  EXPECT_EQ(unknown.exitCode, 0) << unknown.err;
  // The full text is compared, so a preference added to the known names, or listed in another
  // order, has to be changed here as well.
  EXPECT_EQ(unknown.err,
            "lvimport: warning: --pref: no part of the program reads a preference named "
            "\"LogTSLM\"; the known names are EatFragLog, EatFragLog_Detailed, LogTSML, "
            "EatLenient, qges/apra\n");
  // Control cases: a known name must leave standard error empty, which shows that the warning
  // depends on the name and not on the use of --pref.
  for (const char* known : {"EatFragLog=0", "EatFragLog_Detailed=0", "LogTSML=0", "EatLenient=0"}) {
    lvtest::ProgramResult run = RunLvimport({"--pref", known, amr});
    EXPECT_EQ(run.exitCode, 0) << known;
    EXPECT_EQ(run.err, "") << known;
  }
}

TEST(LvimportProgram, MissingFileExitsOneWithTheCodeName) {
  lvtest::TempDir folder;
  // Two different extensions and none at all: a missing file must be reported as missing whatever
  // its name suggests, and not as a file of unknown kind.
  for (const char* name : {"absent.amr", "absent.3gp", "absent"}) {
    std::string path = folder.File(name);
    lvtest::ProgramResult run = RunLvimport({"--json", path});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_NE(run.err.find("fnfErr"), std::string::npos) << name << ": " << run.err;
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // A failed file still gets its JSON line, so a reader of the output can match lines to
    // arguments.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    rapidjson::Document doc = ParseLine(lines[0]);
    // The number is checked against the host's constant and the name against literal text, so the
    // two cannot drift apart unnoticed.
    EXPECT_EQ(doc["result"].GetInt(), lv::kFnfErr) << name;
    EXPECT_STREQ(doc["resultName"].GetString(), "fnfErr");
  }
}

// One failure among several files: the others are still imported, and the status is 1.
TEST(LvimportProgram, OneFailedFileOfSeveralExitsOne) {
  lvtest::TempDir folder;
  std::string good = folder.Write("good.amr", AmrOfType7Frames(25));
  // The wide-band signature, "#!AMR-WB" and a newline, followed by a single zero byte. It begins
  // like the narrow-band "#!AMR" but must not pass for it.
  std::string wide = folder.Write("wide.amr", {'#', '!', 'A', 'M', 'R', '-', 'W', 'B', '\n', 0});
  // The bad file stands between two good ones, so the third line proves that the run continued
  // after the failure. Naming the same file twice must give two results, in the order of the
  // arguments.
  lvtest::ProgramResult run = RunLvimport({"--json", good, wide, good});
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(ParseLine(lines[0])["result"].GetInt(), 0);
  // Wide-band speech is no importer's: the speech importer's validation refuses it, and the
  // movie importer, which takes any data, finds no box in it.
  EXPECT_EQ(ParseLine(lines[1])["result"].GetInt(), lv::kBadComponentType);
  EXPECT_EQ(ParseLine(lines[2])["result"].GetInt(), 0);
  EXPECT_NE(run.err.find("noImporterFound"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not a file any importer reads"), std::string::npos);
  EXPECT_EQ(run.err.find(good), std::string::npos) << "only the failed file is reported";
}

// A name that is not UTF-8 still gives a line that parses, with U+FFFD for the bad byte.
TEST(LvimportProgram, JsonStaysUtf8ForAnyFileName) {
  lvtest::TempDir folder;
  // The escape ends at 'n' because that is not a hexadecimal digit; a letter from a to f in its
  // place would be read as part of the escape. The file is never created, as the JSON line is
  // printed for a failed import too.
  std::string path = folder.File("bad\xFFname.amr");
  lvtest::ProgramResult run = RunLvimport({"--json", path});
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  rapidjson::Document doc = ParseLine(lines[0]);
  // EF BF BD is U+FFFD in UTF-8. The rest of the name must come through unchanged on both sides of
  // it.
  EXPECT_NE(std::string(doc["file"].GetString()).find("bad\xEF\xBF\xBDname.amr"),
            std::string::npos);
}

// One expected line of the component list. The name alone does not identify it, since Eat3GPP
// appears under four subtypes; name, subtype and manufacturer together do.
struct Registration {
  const char* name;
  const char* subtype;
  const char* manufacturer;
};

TEST(LvimportProgram, ComponentsJsonListsEverySubtypeWithItsSelectors) {
  // The lists are compared element by element, so they must stay in the ascending order in which
  // the program prints them.
  const std::vector<int> eat3gpp = {-4, -3, -2, -1, 2, 16, 18, 23, 24, 25, 31};
  const std::vector<int> amr = {-4, -3, -2, -1, 1, 2, 14, 16, 18, 19, 24};
  const std::vector<int> tx3g = {-4, -3, -2, -1, 1, 2, 15, 16, 18, 24, 32};
  const std::vector<int> movieFile = {-4, -3, -2, -1, 2, 16, 18, 24};
  // Keyed by name alone because every registration of one importer shares its selectors, and
  // likewise its version below. The map points at the vectors above, which must live as long as it
  // does.
  const std::map<std::string, const std::vector<int>*> selectorsOf = {
      {"Eat3GPP", &eat3gpp},
      {"ImportAMR", &amr},
      {"EatTx3g", &tx3g},
      {"MovieFileReader", &movieFile}};
  // Hexadecimal here, plain numbers in the JSON: 0x0004001D is 4 * 65536 + 29, printed as 262173.
  const std::map<std::string, int> versionOf = {{"Eat3GPP", 0x0004001D},
                                                {"ImportAMR", 0x0004001D},
                                                {"EatTx3g", 0x00010004},
                                                {"MovieFileReader", 0x00010000}};
  // The host's own reader is listed with the plug-in's importers, and first: it is registered
  // before them.
  const std::vector<Registration> expected = {
      {"MovieFileReader", "MooV", "krvo"}, {"Eat3GPP", "3gpp", "krvo"},
      {"Eat3GPP", "3gp2", "krvo"},         {"Eat3GPP", "amc ", "krvo"},
      {"Eat3GPP", "sdv ", "krvo"},         {"EatTx3g", "TXL ", "krvo"},
      {"EatTx3g", "TEXT", "tx3g"},         {"ImportAMR", "amr ", "krvo"},
  };

  lvtest::ProgramResult run = RunLvimport({"--components", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, rapidjson::Document> bySubtype;
  for (const std::string& line : Lines(run.out)) {
    rapidjson::Document doc = ParseLine(line);
    // The key is built before the document is moved into the map, since its strings belong to the
    // document. Subtypes keep their trailing space, as in "ImportAMR/amr /krvo".
    std::string key = std::string(doc["name"].GetString()) + "/" + doc["subtype"].GetString() +
                      "/" + doc["manufacturer"].GetString();
    // emplace refuses a key it already holds. Without this check a repeated line would vanish in
    // the map and the size comparison below could not show it.
    EXPECT_TRUE(bySubtype.emplace(key, std::move(doc)).second) << "listed twice: " << key;
  }
  // An equal count here and each expected key found in the loop below together mean that the two
  // sets are the same, with no extra entry.
  EXPECT_EQ(bySubtype.size(), expected.size()) << run.out;
  for (const Registration& r : expected) {
    std::string key = std::string(r.name) + "/" + r.subtype + "/" + r.manufacturer;
    auto it = bySubtype.find(key);
    ASSERT_NE(it, bySubtype.end()) << key << " missing from\n" << run.out;
    const rapidjson::Document& c = it->second;
    EXPECT_STREQ(c["type"].GetString(), "eat ") << key;
    EXPECT_EQ(c["version"].GetInt(), versionOf.at(r.name)) << key;
    EXPECT_EQ(Ints(c["selectors"]), *selectorsOf.at(r.name)) << key;
    EXPECT_FALSE(c["mimeTypes"].Empty()) << key;
    EXPECT_FALSE(c["extensions"].Empty()) << key;
  }
  // at() cannot throw here: the loop above has already ended the test if this key was missing.
  const rapidjson::Document& movieEntry = bySubtype.at("MovieFileReader/MooV/krvo");
  EXPECT_EQ(Strings(movieEntry["mimeTypes"]), std::vector<std::string>{"video/quicktime"});
  EXPECT_EQ(Strings(movieEntry["extensions"]), (std::vector<std::string>{"mov", "qt"}));
  const rapidjson::Document& amrEntry = bySubtype.at("ImportAMR/amr /krvo");
  EXPECT_EQ(Strings(amrEntry["mimeTypes"]), (std::vector<std::string>{"audio/amr", "audio/AMR"}));
  EXPECT_EQ(Strings(amrEntry["extensions"]), std::vector<std::string>{"amr"});
}

TEST(LvimportProgram, AmrImportAsJsonWithSamples) {
  lvtest::TempDir folder;
  // The numbers below follow from 25 frames of 160 units each: 25 * 160 = 4000 at 8000 a second is
  // half a second, which is 300 in the movie's scale of 600.
  std::string path = folder.Write("speech.amr", AmrOfType7Frames(25));
  // A preference before the file must not take the file as a second value.
  lvtest::ProgramResult run = RunLvimport({"--pref", "EatFragLog=0", "--json", "--samples", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  rapidjson::Document doc = ParseLine(lines[0]);

  EXPECT_EQ(doc["file"].GetString(), path);
  EXPECT_STREQ(doc["component"]["type"].GetString(), "eat ");
  EXPECT_STREQ(doc["component"]["subtype"].GetString(), "amr ");
  EXPECT_STREQ(doc["component"]["manufacturer"].GetString(), "krvo");
  EXPECT_EQ(doc["result"].GetInt(), 0);
  EXPECT_STREQ(doc["resultName"].GetString(), "noErr");
  EXPECT_EQ(doc["resultFlags"].GetInt() & 1, 1) << "a track was added";
  EXPECT_TRUE(doc["notices"].IsArray());

  const rapidjson::Value& movie = doc["movie"];
  EXPECT_EQ(movie["timeScale"].GetInt(), 600);
  EXPECT_EQ(movie["duration"].GetInt(), 300);
  // The identity matrix in fixed point: 0x10000 is 1.0 with 16 fraction bits, and the last
  // element, 0x40000000, is 1.0 with 30.
  EXPECT_EQ(Ints(movie["matrix"]),
            (std::vector<int>{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000}));
  ASSERT_EQ(movie["tracks"].Size(), 1u);
  const rapidjson::Value& track = movie["tracks"][0];
  EXPECT_EQ(track["index"].GetInt(), 1);
  EXPECT_TRUE(track["enabled"].GetBool());
  // The type is checked apart from the value so that a width written as a string gives a plain
  // failure here.
  EXPECT_TRUE(track["width"].IsNumber());
  EXPECT_EQ(track["width"].GetDouble(), 0.0);
  EXPECT_EQ(track["volume"].GetInt(), 0x100);
  EXPECT_TRUE(track["references"].IsObject());
  ASSERT_EQ(track["edits"].Size(), 1u);
  EXPECT_EQ(track["edits"][0]["duration"].GetInt(), 300);
  EXPECT_EQ(track["edits"][0]["mediaTime"].GetInt(), 0);
  EXPECT_EQ(track["edits"][0]["rate"].GetDouble(), 1.0);

  const rapidjson::Value& media = track["media"];
  EXPECT_STREQ(media["handlerType"].GetString(), "soun");
  EXPECT_EQ(media["timeScale"].GetInt(), 8000);
  EXPECT_EQ(media["duration"].GetInt(), 4000);
  EXPECT_STREQ(media["dataReference"]["type"].GetString(), "alis");
  // The media refers to the imported file itself, which is why the sample offsets below are
  // positions in that file.
  EXPECT_EQ(media["dataReference"]["detail"].GetString(), path);
  ASSERT_EQ(media["sampleDescriptions"].Size(), 1u);
  const rapidjson::Value& description = media["sampleDescriptions"][0];
  EXPECT_EQ(description["index"].GetInt(), 1);
  EXPECT_STREQ(description["format"].GetString(), "samr");
  EXPECT_EQ(description["size"].GetInt(), 107);
  // One side is a std::string, so this compares the text and not the pointers.
  EXPECT_EQ(description["hex"].GetString(), AmrDescriptionHex());

  EXPECT_EQ(media["sampleCount"].GetInt(), 3);
  const rapidjson::Value& samples = media["samples"];
  ASSERT_EQ(samples.Size(), 3u);
  // Offset, size and duration come first. Ten frames of 32 bytes make a sample of 320 bytes and
  // 1600 units, and the five left over make 160 and 800. The offsets start after the 6-byte file
  // header: 6, 6 + 320 = 326, 326 + 320 = 646. The durations add up to the media's 4000.
  const int rows[3][4] = {{6, 320, 1600, 0}, {326, 320, 1600, 0}, {646, 160, 800, 0}};
  for (unsigned i = 0; i < 3; ++i) {
    const rapidjson::Value& row = samples[i];
    // An exact length, so a seventh element would fail, and also the guard for the indexing below.
    ASSERT_EQ(row.Size(), 6u) << "file samples have no bytes";
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(row[k].GetInt(), rows[i][k]) << i << "," << k;
    EXPECT_TRUE(row[4].GetBool());
    EXPECT_EQ(row[5].GetInt(), 1);
  }
}

TEST(LvimportProgram, SamplesAreListedOnlyWhenAsked) {
  lvtest::TempDir folder;
  std::string path = folder.Write("speech.amr", AmrOfType7Frames(25));
  lvtest::ProgramResult json = RunLvimport({"--json", path});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // at(0) throws when nothing was printed, which fails the test instead of reading past the end.
  // The document is a named variable because the reference on the next line points into it.
  rapidjson::Document doc = ParseLine(Lines(json.out).at(0));
  const rapidjson::Value& media = doc["movie"]["tracks"][0]["media"];
  // The count is given in any case; only the table itself depends on --samples.
  EXPECT_EQ(media["sampleCount"].GetInt(), 3);
  EXPECT_FALSE(media.HasMember("samples"));

  lvtest::ProgramResult tree = RunLvimport({"--samples", path});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  // Fragments rather than the whole tree, so its layout may change while these values must stay.
  // They are the first and last rows of the same three samples that the JSON test checks.
  for (const char* shown : {"'eat ' 'amr ' 'krvo'", "'soun', time scale 8000", "samples 3",
                            "offset 6, size 320, duration 1600", "offset 646, size 160"})
    EXPECT_NE(tree.out.find(shown), std::string::npos) << shown << " not in\n" << tree.out;
  lvtest::ProgramResult plain = RunLvimport({path});
  // The comma belongs to the pattern: it ties the search to the sample row, "offset 6, size 320",
  // that the run above printed.
  EXPECT_EQ(plain.out.find("offset 6,"), std::string::npos) << plain.out;
}

TEST(LvimportProgram, ChosenImporterOverridesTheExtension) {
  lvtest::TempDir folder;
  // The content is AMR under an extension that does not suit it, so only the --importer option
  // leads to the right importer. The three letters "amr" are accepted for the four-character
  // subtype "amr ".
  std::string path = folder.Write("speech.xml", AmrOfType7Frames(25));
  lvtest::ProgramResult run = RunLvimport({"--json", "--importer", "amr", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc = ParseLine(Lines(run.out).at(0));
  EXPECT_STREQ(doc["component"]["subtype"].GetString(), "amr ");
  EXPECT_EQ(doc["movie"]["tracks"][0]["media"]["sampleCount"].GetInt(), 3);
}

TEST(LvimportProgram, WithoutFilesImportsTheBundledSamples) {
  lvtest::ProgramResult run = RunLvimport({"--json"});
  // Exit code 0 covers every bundled sample, since one failed file among several would make it 1.
  // Their number is left open, so samples can be added without touching this test.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  rapidjson::Document doc = ParseLine(lines[0]);
  EXPECT_NE(std::string(doc["file"].GetString()).find(LV_SOURCE_DIR "/samples/"),
            std::string::npos);
}

// The 3GPP importer records the brand it settled on; the JSON and the tree show it, and a
// movie of another importer has none.
TEST(LvimportProgram, ShowsTheBrandOfA3gppFile) {
  const std::string phone = LV_SOURCE_DIR "/samples/phone.3gp";
  lvtest::ProgramResult json =
      RunLvimport({"--json", phone, LV_SOURCE_DIR "/samples/speech_nb.amr"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u) << json.out;
  EXPECT_STREQ(ParseLine(lines[0])["brand"].GetString(), "3gp4");
  // The member has to be present with the value null; leaving it out is not the same, as
  // RapidJSON's lookup requires the member to exist.
  EXPECT_TRUE(ParseLine(lines[1])["brand"].IsNull());

  lvtest::ProgramResult tree = RunLvimport({phone});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  // The newlines on both sides pin the whole line, with its indent and with nothing after the
  // brand.
  EXPECT_NE(tree.out.find("\n  brand     '3gp4'\n"), std::string::npos) << tree.out;
}

// Descriptions print in file order, with the format they give there, whatever order the host
// keeps them in: native fixed fields for the timed-text importer's 'tx3g', file order for the
// 3GPP importer's hint tracks.
TEST(LvimportProgram, JsonDescriptionsAreInFileOrderForEveryMediaType) {
  // The hex is the complete description, its size field included: the first case starts with 0x24,
  // so it is 36 bytes, or 72 digits.
  const struct {
    std::vector<std::string> arguments;
    size_t track;  // from 0
    const char* format;
    const char* hex;
  } cases[] = {
      {{LV_SOURCE_DIR "/tests/data/3gpp/rtp_hint.3gp"},
       2,
       "rtp ",
       "0000002472747020000000000000000100010001000005AA0000000C74696D7300015F90"},
      {{LV_SOURCE_DIR "/samples/phone.3gp", "--add", LV_SOURCE_DIR "/samples/captions.xml"},
       2,
       "tx3g",
       "0000003F7478336700000000000000010000002001FF0000009900000000002800B00000000E0001000C"
       "FFFFFFFF0000001166746162000100010453616E73"},
  };
  for (const auto& c : cases) {
    // The table is constant, so each run works on its own copy, with --json put before the file
    // names.
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "--json");
    lvtest::ProgramResult run = RunLvimport(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document doc = ParseLine(Lines(run.out).at(0));
    // The cast makes the track number an array index of RapidJSON's own type. Every step of the
    // path must exist, so a change in the number or order of tracks shows up here.
    const rapidjson::Value& d =
        doc["movie"]["tracks"][rapidjson::SizeType(c.track)]["media"]["sampleDescriptions"][0];
    EXPECT_STREQ(d["format"].GetString(), c.format);
    EXPECT_STREQ(d["hex"].GetString(), c.hex);
  }
}

// RapidJSON keeps members in the order read and keeps repeated names as separate members, so a key
// written twice appears twice here. Looking members up by name would hide that.
std::vector<std::string> Keys(const rapidjson::Value& object) {
  std::vector<std::string> keys;
  for (const auto& member : object.GetObject()) keys.emplace_back(member.name.GetString());
  return keys;
}

// The importer of a file and an entry of the component list say type, subtype and
// manufacturer once each; no object repeats a key.
TEST(LvimportProgram, JsonObjectsHoldEachKeyOnce) {
  const std::vector<std::string> description = {"type", "subtype", "manufacturer"};
  lvtest::ProgramResult imported = RunLvimport({"--json", LV_SOURCE_DIR "/samples/phone.3gp"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  rapidjson::Document file = ParseLine(Lines(imported.out).at(0));
  // Comparing the whole list checks three things at once: no key missing, none repeated, and the
  // order.
  EXPECT_EQ(Keys(file["component"]), description) << imported.out;
  EXPECT_STREQ(file["component"]["subtype"].GetString(), "3gpp");
  std::vector<std::string> fileKeys = Keys(file);
  for (const char* key :
       {"file", "component", "result", "resultName", "resultFlags", "brand", "movie", "notices"})
    EXPECT_EQ(std::count(fileKeys.begin(), fileKeys.end(), key), 1)
        << key << " in " << imported.out;

  lvtest::ProgramResult listed = RunLvimport({"--components", "--json"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  for (const std::string& line : Lines(listed.out)) {
    // The parsed document is a temporary that ends with this statement; Keys returns copies, so
    // the names stay valid.
    std::vector<std::string> keys = Keys(ParseLine(line));
    const std::vector<std::string> expected = {"name",    "type",      "subtype",    "manufacturer",
                                               "version", "mimeTypes", "extensions", "selectors"};
    EXPECT_EQ(keys, expected) << line;
  }
}

// A file without a movie box: the 3GPP importer's two notices, with their names and sentences
// beside the code, severity and texts they always had.
TEST(LvimportProgram, NoticesShowTheirNamesAndSentences) {
  lvtest::TempDir folder;
  // The file is a single 'ftyp' box and nothing more: size, type, brand, version and one
  // compatible brand, 4 bytes each, which gives the 20 in the size field.
  std::string path = folder.Write(
      "empty.3gp",
      Bytes{0, 0, 0, 20, 'f', 't', 'y', 'p', '3', 'g', 'p', '4', 0, 0, 0, 0, 'i', 's', 'o', 'm'});
  lvtest::ProgramResult json = RunLvimport({"--json", path});
  EXPECT_EQ(json.exitCode, 1);
  rapidjson::Document doc = ParseLine(Lines(json.out).at(0));
  EXPECT_EQ(doc["result"].GetInt(), lv::kNoMovieFound);
  const rapidjson::Value& notices = doc["notices"];
  ASSERT_EQ(notices.Size(), 2u) << json.out;
  const char* names[] = {"noMovieNotice", "noMovieDetail"};
  for (rapidjson::SizeType i = 0; i < 2; ++i) {
    // The codes run downwards, -1 and then -2, in the order of the names above. The index is
    // unsigned, and without the cast the subtraction would be unsigned as well.
    EXPECT_EQ(notices[i]["code"].GetInt(), -1 - int(i));
    EXPECT_EQ(notices[i]["severity"].GetInt(), 2);
    EXPECT_TRUE(notices[i]["texts"].Empty());
    EXPECT_STREQ(notices[i]["name"].GetString(), names[i]);
    // Only a minimum length is asked for, so a sentence can be reworded; the tree check below
    // fixes just the opening words of the first one.
    EXPECT_GT(notices[i]["sentence"].GetStringLength(), 10u);
  }

  lvtest::ProgramResult tree = RunLvimport({path});
  EXPECT_NE(tree.out.find("\n  warning -1 (noMovieNotice: no movie box was found"),
            std::string::npos)
      << tree.out;
  EXPECT_NE(tree.out.find("\n  warning -2 (noMovieDetail: "), std::string::npos) << tree.out;
}

// -102 from the timed-text importer, a message of information, is its missing attribute, not
// the 3GPP importer's warning of the same code about a user data string.
TEST(LvimportProgram, ANoticeCodeIsNamedByItsPoster) {
  lvtest::TempDir folder;
  std::string document = lvtest::FileContents(LV_SOURCE_DIR "/samples/captions.xml");
  // The leading space belongs to the pattern, which makes it 15 characters: the space, "language",
  // the equals sign and five for the quoted value. That is the count erased below, and it leaves
  // the other attributes properly separated.
  size_t language = document.find(" language=\"eng\"");
  // Needed before the erase, which throws when given npos. It also reports plainly when the sample
  // document no longer has the attribute.
  ASSERT_NE(language, std::string::npos);
  std::string path = folder.WriteText("unnamed.xml", document.erase(language, 15));
  lvtest::ProgramResult json = RunLvimport({"--json", path});
  // A message of information does not make the import fail, so the exit code stays 0.
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const rapidjson::Document doc = ParseLine(Lines(json.out).at(0));
  ASSERT_EQ(doc["notices"].Size(), 1u) << json.out;
  const rapidjson::Value& notice = doc["notices"][0];
  EXPECT_EQ(notice["code"].GetInt(), -102);
  // Severity 1 is information, where the warnings of the 3GPP importer's test above have 2.
  EXPECT_EQ(notice["severity"].GetInt(), 1);
  // The texts are compared in order; the last one names the attribute that was erased.
  EXPECT_EQ(Strings(notice["texts"]),
            (std::vector<std::string>{"text3GTrack", "1", "1", "language"}));
  EXPECT_STREQ(notice["name"].GetString(), "missingAttribute");
}

}  // namespace
