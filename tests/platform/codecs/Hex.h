// Byte fixtures written as hexadecimal text, as tools print them.
#pragma once

#include <string_view>

#include "tests/support/BoxBuilder.h"

namespace lvtest {

inline Bytes Hex(std::string_view hex) {
  Bytes out;
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  return out;
}

}  // namespace lvtest
