// What bytes after a box's fields mean, box by box: the one table of that decision. A box that
// is not listed has no fields of its own to end (a container, or a box copied as it is).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/FourCCs.h"

namespace lv {

enum class Leftover : uint8_t {
  kMalformed,  // the box is refused
  kNoted,      // the bytes are passed over with a diagnostic line
};

struct LeftoverRow {
  FourCC type;
  Leftover rule;
};

// Files in the wild pad header boxes and leave room after sample tables, and readers of every
// kind take them: the bytes are noted, never refused.
constexpr LeftoverRow kLeftoverRules[] = {
    {box::kMvhd, Leftover::kNoted}, {box::kTkhd, Leftover::kNoted}, {box::kMdhd, Leftover::kNoted},
    {box::kVmhd, Leftover::kNoted}, {box::kSmhd, Leftover::kNoted}, {box::kNmhd, Leftover::kNoted},
    {box::kHmhd, Leftover::kNoted}, {box::kElst, Leftover::kNoted}, {box::kStsd, Leftover::kNoted},
    {box::kStts, Leftover::kNoted}, {box::kCtts, Leftover::kNoted}, {box::kStss, Leftover::kNoted},
    {box::kStsc, Leftover::kNoted}, {box::kStsz, Leftover::kNoted}, {box::kStco, Leftover::kNoted},
    {box::kCo64, Leftover::kNoted},
};

// The rule for bytes after the fields of a box of this type; none for a box not listed.
constexpr std::optional<Leftover> LeftoverRuleOf(FourCC type) {
  auto row = std::find_if(std::begin(kLeftoverRules), std::end(kLeftoverRules),
                          [type](const LeftoverRow& r) { return r.type == type; });
  if (row == std::end(kLeftoverRules)) return std::nullopt;
  return row->rule;
}

}  // namespace lv
