// The names and plain-English sentences that the command line gives the system's result codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace lvimport {

struct ErrorName {
  int32_t code;
  std::string_view name;
  std::string_view sentence;
};

// The row of a result code; codes without a row get the name "unknownErr".
ErrorName DescribeResult(int32_t code);

}  // namespace lvimport
