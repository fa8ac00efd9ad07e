/*
 * Finds names and sentences for result codes and notices in tables built at compile time from .def
 * files. A result code is enough to find its row. A notice code may be shared by several posters,
 * so the severity and the import result, checked against how each poster posts, narrow it down.
 * Lookups take the first match, and static assertions stop the build when that would be ambiguous.
 */
#include "tools/lvimport/ErrorNames.h"

#include <algorithm>
#include <array>

#include "host/HostErrors.h"
#include "host/NoticeCodes.h"

namespace lvimport {
namespace {

// Each .def row expands to one initializer. The cast is there for component results because braces
// refuse a constant that does not fit int32_t, such as an unsigned one above 0x7FFFFFFF.
constexpr auto kErrorNames = std::to_array<ErrorName>({
#define LV_ERROR(constant, code, name, sentence) {code, name, sentence},
#define LV_COMPONENT_RESULT(constant, code, name, sentence) {int32_t(code), name, sentence},
#include "host/ErrorCodes.def"
});

// DescribeResult stops at the first match, so a second row with the same code could never be
// reached.
constexpr bool CodesAreUnique() {
  for (size_t i = 0; i < kErrorNames.size(); ++i)
    for (size_t j = i + 1; j < kErrorNames.size(); ++j)
      if (kErrorNames[i].code == kErrorNames[j].code) return false;
  return true;
}
static_assert(CodesAreUnique(), "a code has two rows in host/ErrorCodes.def");

struct NoticeRow {
  int32_t code;
  lv::NoticePoster poster;
  std::string_view name;
  std::string_view sentence;
};

constexpr auto kNoticeNames = std::to_array<NoticeRow>({
#define LV_NOTICE(constant, code, poster, name, sentence) {code, lv::poster, name, sentence},
#include "host/NoticeCodes.def"
});

// How each poster posts: the severity of its notices, and the import result they come with
// (0: any).
struct PosterWay {
  lv::NoticePoster poster;
  int16_t severity;
  int32_t importResult;
};

constexpr PosterWay kPosterWays[] = {
    {lv::kPosterMovieImport, lv::kSeverityWarning, lv::kNoMovieFound},
    {lv::kPosterVideoConfiguration, lv::kSeverityWarning, 0},
    {lv::kPosterUserDataText, lv::kSeverityWarning, 0},
    {lv::kPosterTeXmlImport, lv::kSeverityInfo, 0},
    {lv::kPosterTrackTranslation, lv::kSeverityWarning, 0},
    {lv::kPosterMalformedBox, lv::kSeverityWarning, lv::kInvalidMovieResource},
    {lv::kPosterBoxDiagnostic, lv::kSeverityInfo, 0},
    {lv::kPosterMovieFile, lv::kSeverityWarning, 0},
};

// A poster without a way gets severity 0, which NoticesAreDistinct rejects at compile time.
constexpr PosterWay WayOf(lv::NoticePoster poster) {
  for (const PosterWay& way : kPosterWays)
    if (way.poster == poster) return way;
  return {poster, 0, 0};
}

constexpr bool Fits(const NoticeRow& row, int32_t code, int16_t severity, int32_t result) {
  PosterWay way = WayOf(row.poster);
  return row.code == code && way.severity == severity &&
         (way.importResult == 0 || way.importResult == result);
}

// Every poster has its way. Two rows of one code and one severity are told apart by the
// import result, so one of them must come with a result; that one goes first.
constexpr bool NoticesAreDistinct() {
  for (size_t i = 0; i < kNoticeNames.size(); ++i) {
    PosterWay first = WayOf(kNoticeNames[i].poster);
    if (first.severity == 0) return false;
    for (size_t j = i + 1; j < kNoticeNames.size(); ++j) {
      PosterWay second = WayOf(kNoticeNames[j].poster);
      if (kNoticeNames[i].code != kNoticeNames[j].code || first.severity != second.severity)
        continue;
      // A row tied to kNoMovieFound may stand before one of the same code and severity that takes
      // any result: the first answers for kNoMovieFound, the second for the rest. In the other
      // order the open row would hide the tied one.
      if (first.importResult == second.importResult || first.importResult == 0) return false;
    }
  }
  return true;
}
static_assert(NoticesAreDistinct(), "two rows of host/NoticeCodes.def cannot be told apart");

}  // namespace

ErrorName DescribeNotice(int32_t code, int16_t severity, int32_t importResult) {
  auto row = std::find_if(kNoticeNames.begin(), kNoticeNames.end(), [&](const NoticeRow& r) {
    return Fits(r, code, severity, importResult);
  });
  if (row != kNoticeNames.end()) return {code, row->name, row->sentence};
  return {code, "unknownNotice", "the importer posted a notice that this program does not know"};
}

// The severity is the index, so the words must keep the order of the severity constants; values
// outside their range take word 0.
std::string_view SeverityWord(int16_t severity) {
  static constexpr std::string_view kWords[] = {"notice", "information", "warning", "error"};
  return severity >= lv::kSeverityInfo && severity <= lv::kSeverityError ? kWords[severity]
                                                                         : kWords[0];
}

ErrorName DescribeResult(int32_t code) {
  auto row = std::find_if(kErrorNames.begin(), kErrorNames.end(),
                          [code](const ErrorName& e) { return e.code == code; });
  if (row != kErrorNames.end()) return *row;
  return {code, "unknownErr", "the import failed with a code that this program does not know"};
}

}  // namespace lvimport
