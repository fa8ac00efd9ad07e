// Where a box lies in the tree being walked, as people read it: "moov/trak[2]/mdia/minf/stbl".
// A box that its parent may hold several of carries its ordinal among the siblings of its type.
// Fixed storage, so that keeping a path costs a walker no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "base/FourCCs.h"

namespace lv {

// The boxes a parent holds at most one of, whatever reads them: their steps carry no ordinal,
// so that every reader names a box the same way ("moov/mvhd", but "moov/trak[2]").
constexpr FourCC kBoxesOncePerParent[] = {
    box::kMvhd, box::kTkhd, box::kTref, box::kEdts, box::kElst, box::kMdia, box::kMdhd,
    box::kHdlr, box::kMinf, box::kVmhd, box::kSmhd, box::kHmhd, box::kNmhd, box::kGmhd,
    box::kGmin, box::kDinf, box::kDref, box::kStbl, box::kStsd, box::kStts, box::kCtts,
    box::kStss, box::kStsc, box::kStsz, box::kStz2, box::kStco, box::kCo64, box::kSdtp,
    box::kUdta, box::kMeta, box::kMvex, box::kMehd, box::kMfhd, box::kTfhd, box::kEsds,
    box::kAvcC, box::kDamr, box::kD263, box::kWave, box::kMoov, box::kLoad,
};

constexpr bool IsOncePerParent(uint32_t type) {
  return std::find(std::begin(kBoxesOncePerParent), std::end(kBoxesOncePerParent), type) !=
         std::end(kBoxesOncePerParent);
}

class BoxPath {
 public:
  struct Step {
    uint32_t type = 0;
    uint32_t ordinal = 0;  // from 1; 0 for a box of which its parent holds one
  };
  static constexpr uint32_t kKeptDepth = 16;

  // The ordinal is dropped for a box its parent holds at most one of.
  void Push(uint32_t type, uint32_t ordinal = 0) {
    if (depth_ < kKeptDepth) steps_[depth_] = {type, IsOncePerParent(type) ? 0 : ordinal};
    ++depth_;
  }
  void Pop() {
    if (depth_) --depth_;
  }
  uint32_t Depth() const { return depth_; }
  bool Empty() const { return depth_ == 0; }
  const Step& Last() const { return steps_[(depth_ < kKeptDepth ? depth_ : kKeptDepth) - 1]; }

  // Box types print as their four characters, a byte that does not print as '?'; steps below
  // the kept depth as "…".
  inline std::string Text() const;

 private:
  std::array<Step, kKeptDepth> steps_{};
  uint32_t depth_ = 0;
};

// The four characters of a box type, a byte that does not print as '?'.
inline std::string BoxTypeText(uint32_t type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char(type >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

inline std::string BoxPath::Text() const {
  std::string text;
  for (uint32_t i = 0; i < depth_; ++i) {
    if (i) text += '/';
    if (i >= kKeptDepth) {
      text += "\xE2\x80\xA6";  // U+2026, the steps too deep to keep
      break;
    }
    text += BoxTypeText(steps_[i].type);
    // Appended piece by piece: GCC 12 at -O3 takes the insert of "[" + a temporary for an
    // overlapping copy (-Wrestrict).
    if (steps_[i].ordinal) {
      text += '[';
      text += std::to_string(steps_[i].ordinal);
      text += ']';
    }
  }
  return text;
}

}  // namespace lv
