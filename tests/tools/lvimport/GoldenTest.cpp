// What `lvimport --json --samples` prints for a few committed files, compared with the golden
// copies in tests/tools/lvimport/golden/, so that every change of a printed movie shows in
// review. The source folder becomes "<source>" in the copies, and they are indented, a sample
// to a line. After a change that is meant, rewrite them and review the difference:
//   LV_UPDATE_GOLDEN=1 build/default/bin/lvimport_tests --gtest_filter='Files/LvimportGolden.*'
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

struct Golden {
  const char* name;  // of the golden copy
  const char* file;  // below the source folder
  const char* purpose;
};

const Golden kGoldens[] = {
    {"speech_nb", "samples/speech_nb.amr",
     "raw AMR: one sound track, samples of ten frames, the AMR sound description"},
    {"mp4v_aac", "tests/data/3gpp/mp4v_aac.3gp",
     "3GPP video and audio read in place: MPEG-4 video with composition offsets, AAC, a warning"},
    {"captions", "samples/captions.xml",
     "a TeXML document: a text track whose samples are kept in memory"},
    {"telops_amc", "tests/data/3gpp/telops_amc.3gp",
     "brand 'amc ' with an embedded TSML document: the telops become a third, text track"},
    {"av_short_fragments", "tests/data/fragmented/av_short_fragments.3gp",
     "a fragmented file: the samples of every fragment appended to the tracks of the movie box"},
};

void PrintTo(const Golden& golden, std::ostream* out) {
  *out << golden.file;
}

bool IsContainer(const rapidjson::Value& v) {
  return v.IsObject() || v.IsArray();
}

std::string Scalar(const rapidjson::Value& v) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  v.Accept(writer);
  return text.GetString();
}

// An object of scalars only, such as the text that ends a sample of text.
bool IsFlatObject(const rapidjson::Value& v) {
  if (!v.IsObject()) return false;
  for (const auto& member : v.GetObject())
    if (IsContainer(member.value)) return false;
  return true;
}

// A key to a line; an array of numbers and strings stays on one line, and so does one that ends
// in an object of them (a sample of text with its text).
std::string Readable(const rapidjson::Value& v, const std::string& indent = "") {
  if (!IsContainer(v)) return Scalar(v);
  std::string inner = indent + "  ";
  std::string text;
  if (v.IsObject()) {
    if (v.ObjectEmpty()) return "{}";
    for (const auto& member : v.GetObject())
      text += (text.empty() ? "{\n" : ",\n") + inner + Scalar(member.name) + ": " +
              Readable(member.value, inner);
    return text + "\n" + indent + "}";
  }
  bool flat = true, scalars = false;
  for (const auto& element : v.GetArray()) {
    flat = flat && (!IsContainer(element) || IsFlatObject(element));
    scalars = scalars || !IsContainer(element);
  }
  flat = flat && (scalars || v.Empty());
  if (v.Empty()) return "[]";
  for (const auto& element : v.GetArray()) {
    if (flat)
      text += (text.empty() ? "[" : ", ") + Scalar(element);
    else
      text += (text.empty() ? "[\n" : ",\n") + inner + Readable(element, inner);
  }
  return flat ? text + "]" : text + "\n" + indent + "]";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The printed line with the source folder, as given and as the file system resolves it, made
// "<source>".
std::string Printed(const Golden& golden) {
  lvtest::ProgramResult run =
      lvtest::RunLvimport({"--json", "--samples", std::string(LV_SOURCE_DIR "/") + golden.file});
  EXPECT_EQ(run.exitCode, 0) << golden.file << ": " << run.err;
  std::string line = run.out;
  for (const std::string& folder :
       {std::filesystem::canonical(LV_SOURCE_DIR).string(), std::string(LV_SOURCE_DIR)})
    ReplaceAll(line, folder + "/", "<source>/");
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
  EXPECT_FALSE(doc.HasParseError()) << golden.file << " printed\n" << run.out;
  return Readable(doc) + "\n";
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream want(expected), got(actual);
  std::string a, b;
  for (int line = 1;; ++line) {
    bool moreWanted = bool(std::getline(want, a));
    bool moreGot = bool(std::getline(got, b));
    if (!moreWanted && !moreGot) return "";
    if (!moreWanted || !moreGot || a != b)
      return "line " + std::to_string(line) + ": golden\n  " + (moreWanted ? a : "(end)") +
             "\nprinted\n  " + (moreGot ? b : "(end)");
  }
}

class LvimportGolden : public testing::TestWithParam<Golden> {};

TEST_P(LvimportGolden, PrintsTheMovieOfTheGoldenCopy) {
  const Golden& golden = GetParam();
  std::string printed = Printed(golden);
  std::filesystem::path copy = std::filesystem::path(LV_SOURCE_DIR) /
                               "tests/tools/lvimport/golden" / (golden.name + std::string(".json"));
  if (std::getenv("LV_UPDATE_GOLDEN")) {
    std::ofstream(copy, std::ios::binary) << printed;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(copy)) << copy << " is missing; LV_UPDATE_GOLDEN=1 writes it";
  std::string difference = FirstDifference(lvtest::FileContents(copy), printed);
  EXPECT_TRUE(difference.empty())
      << golden.file << " (" << golden.purpose << ") prints otherwise than " << copy << " at "
      << difference << "\nAfter a change that is meant, LV_UPDATE_GOLDEN=1 rewrites the copy.";
}

INSTANTIATE_TEST_SUITE_P(Files, LvimportGolden, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<Golden>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
