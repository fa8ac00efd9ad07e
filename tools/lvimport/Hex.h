// Bytes as upper-case hexadecimal digits, two per byte, nothing between them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lvimport {

std::string Hex(std::span<const uint8_t> bytes);

}  // namespace lvimport
