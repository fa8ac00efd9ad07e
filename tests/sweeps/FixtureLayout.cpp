/*
 * Turns a file's box structure into the places where sweeps damage it. Walk flattens the nested
 * boxes into one list, each parent ahead of its children; BoundariesOf and HeaderPositions reduce
 * that list to offsets, and CutLengths and ChangesAt turn offsets into lengths to cut to or bytes
 * to change. Sets keep the lengths and header positions sorted and free of duplicates, while
 * BoundariesOf may repeat an offset.
 */
#include "tests/sweeps/FixtureLayout.h"

#include <algorithm>
#include <set>

#include "base/ByteCursor.h"

namespace lvtest {
namespace {

// Boxes whose children the importers read, and the bytes of fields before the first child.
struct ContainerRow {
  const char* type;
  size_t fieldsBeforeChildren;
};
constexpr ContainerRow kContainers[] = {
    {"moov", 0},  {"trak", 0},  {"mdia", 0},  {"minf", 0},  {"stbl", 0},  {"edts", 0},
    {"dinf", 0},  {"udta", 0},  {"mvex", 0},  {"moof", 0},  {"traf", 0},  {"mfra", 0},
    {"meta", 4},  {"stsd", 8},  {"dref", 8},  {"mp4a", 28}, {"samr", 28}, {"sawb", 28},
    {"sqcp", 28}, {"mp4v", 78}, {"s263", 78}, {"avc1", 78}, {"tx3g", 38},
};

const ContainerRow* ContainerOf(const std::string& type) {
  for (const ContainerRow& row : kContainers)
    if (type == row.type) return &row;
  return nullptr;
}

// Appends the boxes between begin and end, calling itself for the children of known containers. A
// return on a bad size ends only this level; the caller goes on after the parent box.
void Walk(const Bytes& file, size_t begin, size_t end, size_t depth, std::vector<BoxSpan>& out) {
  size_t at = begin;
  // The subtraction cannot wrap, because each box is clamped to end before at moves past it.
  while (end - at >= 8) {
    lv::ByteCursor cursor(file.data() + at, end - at);
    uint32_t size32 = 0;
    char type[4] = {};
    if (!cursor.Read32(size32) || !cursor.ReadBytes(type, sizeof type)) return;
    BoxSpan box{at, 8, size32, std::string(type, 4), depth};
    // A 32-bit size of 1 means that the real size follows the type as 64 bits, making the header
    // 16 bytes long.
    if (size32 == 1) {
      uint64_t size64 = 0;
      if (!cursor.Read64(size64)) return;
      box.headerSize = 16;
      // Clamping before the cast keeps a huge 64-bit size from being truncated where size_t is
      // narrower.
      box.size = size_t(std::min<uint64_t>(size64, end - at));
      if (size64 < 16) return;
    } else if (size32 == 0) {
      // Size 0 stands for a box that runs to the end of the enclosing range.
      box.size = end - at;
    } else if (size32 < 8) {
      return;
    }
    box.size = std::min(box.size, end - at);
    out.push_back(box);
    if (const ContainerRow* row = ContainerOf(box.type)) {
      // For an stsd at offset 100 with an 8-byte header, the first entry is at 100 + 8 + 8 = 116.
      size_t children = box.PayloadOffset() + row->fieldsBeforeChildren;
      // A container too short for its own fields stays in the list but is not descended into.
      if (children <= box.End()) Walk(file, children, box.End(), depth + 1, out);
    }
    at = box.End();
  }
}

}  // namespace

std::vector<BoxSpan> BoxesOf(const Bytes& file) {
  std::vector<BoxSpan> boxes;
  Walk(file, 0, file.size(), 0, boxes);
  return boxes;
}

std::vector<BoxSpan> TopLevel(const std::vector<BoxSpan>& boxes, const std::string& type) {
  std::vector<BoxSpan> found;
  std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(found),
               [&](const BoxSpan& b) { return b.depth == 0 && b.type == type; });
  return found;
}

std::vector<size_t> CutLengths(size_t fileSize, size_t everyLengthBound,
                               const std::vector<size_t>& places, size_t evenCuts) {
  constexpr int kAround = 2;
  std::set<size_t> lengths;
  // A bound of 1024 gives lengths 0 to 1024, or up to fileSize - 1 for a smaller file.
  for (size_t n = 0; n < std::min(fileSize, everyLengthBound + 1); ++n) lengths.insert(n);
  // Signed arithmetic lets a place near the start drop its negative neighbours: place 1 gives 0,
  // 1, 2 and 3.
  for (size_t place : places)
    for (int d = -kAround; d <= kAround; ++d)
      if (int64_t(place) + d >= 0) lengths.insert(size_t(int64_t(place) + d));
  // Dividing by evenCuts + 1 leaves out both ends: 330 bytes with 32 cuts give 10, 20, up to 320.
  for (size_t i = 1; i <= evenCuts; ++i) lengths.insert(fileSize * i / (evenCuts + 1));
  std::vector<size_t> shorter;
  // Places at or near the file's end also yield lengths that cut nothing, which are dropped here.
  std::copy_if(lengths.begin(), lengths.end(), std::back_inserter(shorter),
               [&](size_t n) { return n < fileSize; });
  return shorter;
}

std::vector<size_t> BoundariesOf(const std::vector<BoxSpan>& boxes) {
  std::vector<size_t> places;
  for (const BoxSpan& box : boxes) {
    places.push_back(box.offset);
    places.push_back(box.PayloadOffset());
    places.push_back(box.End());
  }
  return places;
}

std::vector<ByteChange> ChangesAt(const Bytes& file, const std::vector<size_t>& positions) {
  std::vector<ByteChange> changes;
  bool low = true;
  for (size_t at : positions) {
    // A position past the end of the file throws here instead of reading stray memory.
    uint8_t was = file.at(at);
    // The set merges equal values: in a low turn 0x01 yields only 0x00, and 0x00 yields only 0x01
    // once the old value is erased.
    std::set<uint8_t> values = low ? std::set<uint8_t>{0x00, uint8_t(was ^ 0x01)}
                                   : std::set<uint8_t>{0xFF, uint8_t(was ^ 0x80)};
    values.erase(was);
    for (uint8_t v : values) changes.push_back({at, v});
    low = !low;
  }
  return changes;
}

std::vector<size_t> HeaderPositions(const std::vector<BoxSpan>& boxes, size_t payloadBytes,
                                    size_t fileSize) {
  std::set<size_t> positions;
  for (const BoxSpan& box : boxes) {
    // A box of 20 bytes at 100 with an 8-byte header and payloadBytes 16 stops at 120, not 124.
    size_t end = std::min({box.End(), box.PayloadOffset() + payloadBytes, fileSize});
    for (size_t at = box.offset; at < end; ++at) positions.insert(at);
  }
  return {positions.begin(), positions.end()};
}

}  // namespace lvtest
