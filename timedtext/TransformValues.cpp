// The track transform: translate(x,y) and matrix(...) terms applied in the order written.
#include <algorithm>
#include <string>
#include <string_view>

#include "host/HostOperations.h"
#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

// Longer arguments are cut to this many characters before they are parsed.
constexpr size_t kMaxTermArgument = 62;

bool IsTermSeparator(char c) {
  return IsBlank(c) || c == '+';
}

// The text after the keyword, blanks and "(" up to the next ")", as zero-terminated text.
std::string TermArgument(const char* at, const char* end) {
  at = SkipWhile(at, end, [](char c) { return IsBlank(c) || c == '('; });
  // Without a ")" the search stops at end and the rest of the text becomes the argument. "(10,20)"
  // gives "10,20".
  const char* close = std::find(at, end, ')');
  return std::string(at, std::min(size_t(close - at), kMaxTermArgument));
}

void ApplyTranslate(const std::string& argument, MatrixRecord& matrix) {
  Fixed offsets[2];
  // With fewer than two values the term has no effect, and the unset offsets are not used.
  if (ParseFixedList(argument.c_str(), 2, ',', offsets) == 2)
    HostTranslateMatrix(&matrix, offsets[0], offsets[1]);
}

void ApplyMatrix(const std::string& argument, MatrixRecord& matrix) {
  MatrixRecord read;
  if (ParseMatrix(argument.c_str(), &read)) HostConcatMatrix(&read, &matrix);
}

struct TransformTerm {
  std::string_view keyword;
  void (*apply)(const std::string& argument, MatrixRecord& matrix);
};
// The first match wins, so a keyword that begins another one must come after it.
constexpr TransformTerm kTransformTerms[] = {
    {"translate", ApplyTranslate},
    {"matrix", ApplyMatrix},
};

}  // namespace

MatrixRecord ParseTransform(const char* text, int32_t length) {
  MatrixRecord matrix;
  HostIdentityMatrix(&matrix);
  if (!text || length <= 0) return matrix;
  const char* end = text + length;
  const char* at = text;
  while (at < end) {
    for (const TransformTerm& term : kTransformTerms) {
      if (!MatchesAt(at, end, term.keyword)) continue;
      at += term.keyword.size();
      term.apply(TermArgument(at, end), matrix);
      break;
    }
    // Moves on to the next separator and past it, so each round advances and the loop ends. After
    // "translate(10, 20)" it resumes at "20)", which matches no keyword and is skipped.
    at = std::find_if(at, end, IsTermSeparator);
    at = SkipWhile(at, end, IsTermSeparator);
  }
  return matrix;
}

}  // namespace lv
