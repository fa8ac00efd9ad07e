// A TeXML parse state over a document written in the test, and the warnings it posts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/HostOperations.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"
#include "timedtext/TeXmlImportState.h"

namespace lvtest {

// Gives a test one import state and the steps around it: Parse loads a document into state_, the
// test reads samples from it, and TakePosted hands back the warnings as comparable values. SetUp
// sets the time scale and message source and clears the notices, so that none from an earlier test
// is counted; TearDown releases the state and the movie, if one was made. The free functions build
// a document from the inside out, SampleWith around the sampleData and then Track around the
// samples.
class TeXmlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lvp::ClearNotices();
    state_.timeScale = 600;
    state_.messageSource = reinterpret_cast<lv::ComponentInstance>(&source_);
  }
  void TearDown() override {
    lv::ReleaseTeXmlImportState(&state_);
    if (movie_) lvp::DisposeMovie(movie_);
    lvp::ClearNotices();
  }

  lv::OSErr Parse(const std::string& document) {
    lv::Handle h = nullptr;
    EXPECT_EQ(lv::HostHandleFromBytes(document.data(), int32_t(document.size()), &h), 0);
    // The handle is released whether or not parsing succeeds, so the state must not rely on it
    // afterwards.
    lv::OSErr error = lv::ParseDocument(&state_, h);
    lv::HostReleaseHandle(h);
    return error;
  }

  // The notices posted so far, as code and texts.
  struct Posted {
    int32_t code;
    std::vector<std::string> texts;
    bool operator==(const Posted&) const = default;
  };
  std::vector<Posted> TakePosted() {
    std::vector<Posted> posted;
    for (const lvp::Notice& notice : lvp::TakeNotices()) {
      EXPECT_EQ(notice.severity, 1);
      posted.push_back({notice.code, notice.texts});
    }
    return posted;
  }

  lv::Movie Movie() {
    if (!movie_) movie_ = lvp::NewMovie();
    return movie_;
  }

  static std::vector<uint8_t> BytesOf(lv::Handle h) {
    // A null handle and an empty one both give no bytes; where the difference matters, compare the
    // handle itself with nullptr.
    if (!h) return {};
    auto* p = reinterpret_cast<const uint8_t*>(*h);
    return {p, p + lv::HostHandleLength(h)};
  }

  lv::TeXmlImportState state_{};
  lv::Movie movie_ = nullptr;
  int source_ = 0;
};

// A sample with a complete description around the given sampleData (or other) content.
inline std::string SampleWith(const std::string& styles, const std::string& sampleData,
                              const std::string& sampleAttributes = "") {
  // sampleAttributes follows the element name directly, so it has to begin with a space. Font id 1
  // is the one that styles with "font-table: 1" refer to.
  return "<sample" + sampleAttributes +
         "><description horizontalJustification=\"Center\" verticalJustification=\"Bottom\">"
         "<defaultTextBox x=\"0\" y=\"0\" width=\"176\" height=\"60\"/>"
         "<fontTable><font id=\"1\" name=\"Serif\"/></fontTable>"
         "<sharedStyles>" +
         styles + "</sharedStyles></description>" + sampleData + "</sample>";
}

// The line (from 0) and column (from 1) of the first occurrence of needle, as warning texts.
inline std::vector<std::string> WhereIs(const std::string& document, const std::string& needle) {
  size_t at = document.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  size_t lineStart = document.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  size_t line = size_t(std::count(document.begin(), document.begin() + long(at), '\n'));
  return {std::to_string(line), std::to_string(at - lineStart + 1)};
}

inline std::string Track(const std::string& samples,
                         const std::string& attributes = " language=\"eng\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<text3GTrack" + attributes + ">" + samples +
         "</text3GTrack>";
}

}  // namespace lvtest
