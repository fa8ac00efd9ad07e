// A line of lvimport's JSON, parsed as UTF-8 that must be valid; a line that does not parse is
// a test failure.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace lvtest {

inline rapidjson::Document ParseJsonLine(const std::string& line) {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
  EXPECT_FALSE(doc.HasParseError()) << line;
  return doc;
}

}  // namespace lvtest
