// Where the structure of a fixture lies, and the damaged copies of it that the sweeps import:
// cuts at many lengths, and single bytes changed in the places that parsers read first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lvtest {

using Bytes = std::vector<uint8_t>;

struct BoxSpan {
  size_t offset = 0;
  size_t headerSize = 0;  // 8, or 16 with a 64-bit size
  size_t size = 0;        // the whole box, cut to the bytes there are
  std::string type;
  size_t depth = 0;  // 0 for a top-level box
  size_t PayloadOffset() const { return offset + headerSize; }
  size_t End() const { return offset + size; }
};

// Every box of an ISO base media file, in file order, down through the containers and sample
// entries whose children the importers read. A malformed size ends its level of the walk.
std::vector<BoxSpan> BoxesOf(const Bytes& file);

// The top-level boxes of this type.
std::vector<BoxSpan> TopLevel(const std::vector<BoxSpan>& boxes, const std::string& type);

// The lengths to cut a file to, each shorter than the file and in increasing order: every
// length up to `everyLengthBound`, the lengths a few bytes around each place given, and
// `evenCuts` lengths spread evenly over the file.
std::vector<size_t> CutLengths(size_t fileSize, size_t everyLengthBound,
                               const std::vector<size_t>& places, size_t evenCuts);

// The box boundaries of a file: where each box, its payload and its end lie.
std::vector<size_t> BoundariesOf(const std::vector<BoxSpan>& boxes);

// One byte of a file set to another value.
struct ByteChange {
  size_t offset = 0;
  uint8_t value = 0;
};

// Two changes for each position, taking turns from one position to the next: the byte cleared
// and its lowest bit flipped, or the byte set to 0xFF and its top bit flipped. Changes that
// would keep the byte as it is are left out.
std::vector<ByteChange> ChangesAt(const Bytes& file, const std::vector<size_t>& positions);

// The size and type bytes of each box and the first `payloadBytes` of its payload, within
// the box and the file.
std::vector<size_t> HeaderPositions(const std::vector<BoxSpan>& boxes, size_t payloadBytes,
                                    size_t fileSize);

}  // namespace lvtest
