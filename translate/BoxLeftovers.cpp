#include "translate/BoxLeftovers.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "base/LeftoverBytes.h"
#include "host/HostOperations.h"
#include "host/NoticeCodes.h"

namespace lv {
namespace {

// The payload bytes that the fields take, or none when they do not fit.
using FieldsEnd = std::optional<uint64_t> (*)(ByteCursor payload);

template <class BoxFields>
std::optional<uint64_t> HeaderFieldsEnd(ByteCursor payload) {
  BoxFields box;
  FieldReader io(payload);
  BoxFields::Fields(io, box);
  if (!io.Ok()) return std::nullopt;
  return payload.Size() - io.Left();
}

// The hint media header (14496-12 12.4.2): version and flags, two 16-bit PDU sizes, two 32-bit
// bit rates and a reserved word. base/HeaderBoxes.h has no struct for it.
constexpr uint64_t kHintMediaHeaderFields = 4 + 2 + 2 + 4 + 4 + 4;

std::optional<uint64_t> HintMediaHeaderEnd(ByteCursor payload) {
  if (payload.Size() < kHintMediaHeaderFields) return std::nullopt;
  return kHintMediaHeaderFields;
}

// Version and flags, an entry count, then the entries.
template <uint64_t kEntrySize>
std::optional<uint64_t> TableEnd(ByteCursor payload) {
  uint32_t count = 0;
  if (!payload.Skip(kFullBoxHeaderSize) || !payload.Read32(count)) return std::nullopt;
  uint64_t end = payload.Position() + uint64_t(count) * kEntrySize;
  if (end > payload.Size()) return std::nullopt;
  return end;
}

// Version and flags, the constant size (0 when each sample has its own), the count, and the
// sizes when there is no constant one.
std::optional<uint64_t> SampleSizesEnd(ByteCursor payload) {
  uint32_t constant = 0, count = 0;
  if (!payload.Skip(kFullBoxHeaderSize) || !payload.Read32(constant) || !payload.Read32(count))
    return std::nullopt;
  uint64_t end = payload.Position() + (constant == 0 ? uint64_t(count) * 4 : 0);
  if (end > payload.Size()) return std::nullopt;
  return end;
}

// Version and flags, the entry count, then that many entries, each a box.
std::optional<uint64_t> SampleDescriptionsEnd(ByteCursor payload) {
  uint32_t count = 0;
  if (!payload.Skip(kFullBoxHeaderSize) || !payload.Read32(count)) return std::nullopt;
  size_t start = payload.Position();
  BoxIterator entries(ByteCursor(payload.Current(), payload.Remaining()), kCompactBoxes);
  Box entry;
  for (uint32_t i = 0; i < count; ++i)
    if (!entries.Next(entry)) return std::nullopt;
  return start + (payload.Remaining() - entries.Rest().Remaining());
}

struct FieldsRow {
  FourCC type;
  FieldsEnd end;
};

constexpr FieldsRow kFieldsRows[] = {
    {box::kMvhd, HeaderFieldsEnd<MovieHeaderBox>},
    {box::kTkhd, HeaderFieldsEnd<TrackHeaderBox>},
    {box::kMdhd, HeaderFieldsEnd<MediaHeaderBox>},
    {box::kVmhd, HeaderFieldsEnd<VideoMediaHeaderBox>},
    {box::kSmhd, HeaderFieldsEnd<SoundMediaHeaderBox>},
    {box::kNmhd, HeaderFieldsEnd<NullMediaHeaderBox>},
    {box::kHmhd, HintMediaHeaderEnd},
    {box::kElst, HeaderFieldsEnd<EditListBox>},
    {box::kStsd, SampleDescriptionsEnd},
    {box::kStts, TableEnd<8>},   // sample count, delta
    {box::kCtts, TableEnd<8>},   // sample count, offset
    {box::kStss, TableEnd<4>},   // sample number
    {box::kStsc, TableEnd<12>},  // first chunk, samples per chunk, description index
    {box::kStsz, SampleSizesEnd},
    {box::kStco, TableEnd<4>},  // chunk offset
    {box::kCo64, TableEnd<8>},
};

constexpr const FieldsRow* RowOf(FourCC type) {
  for (const FieldsRow& row : kFieldsRows)
    if (row.type == type) return &row;
  return nullptr;
}

constexpr bool EveryListedBoxHasItsFields() {
  for (const LeftoverRow& listed : kLeftoverRules)
    if (!RowOf(listed.type)) return false;
  return true;
}
static_assert(
    EveryListedBoxHasItsFields(),
    "a box that base/LeftoverBytes.h lists needs a row here that says where its fields end");

}  // namespace

uint64_t BytesAfterFields(FourCC type, ByteCursor bytes) {
  const FieldsRow* row = RowOf(type);
  if (!row || !LeftoverRuleOf(type)) return 0;
  Box box;
  if (!NextBox(bytes, kCompactBoxes, box)) return 0;
  std::optional<uint64_t> end = row->end(box.payload);
  return end ? box.payload.Size() - *end : 0;
}

OSErr TakeLeftoverBytes(MovieRewriter* rewriter, FourCC type, uint64_t count) {
  std::optional<Leftover> rule = LeftoverRuleOf(type);
  if (!rule || count == 0) return 0;
  if (*rule == Leftover::kMalformed)
    return Malformed(rewriter, ParseReason::kTrailingBytes, 0, count);
  if (rewriter->leftoverNotices >= kMostLeftoverNotices) return 0;
  ++rewriter->leftoverNotices;
  uint64_t base = rewriter->report ? rewriter->report->movieOffset : 0;
  std::string path = rewriter->path.Text();
  std::string offset = std::to_string(base + CurrentBoxOffset(rewriter));
  std::string bytes = std::to_string(count);
  (void)HostPostImportMessage(rewriter->warningTarget, kSeverityInfo, kBytesLeftOver, path.c_str(),
                              offset.c_str(), bytes.c_str(), nullptr);
  return 0;
}

}  // namespace lv
