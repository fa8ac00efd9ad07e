#include "platform/export/StandardSampleEntries.h"

#include <algorithm>
#include <array>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ByteWriter.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr size_t kEntryDataReference = 14;
constexpr size_t kSoundVersion = 16;
constexpr size_t kSoundChannels = 24;
constexpr size_t kSoundSampleRate = 32;
constexpr size_t kSoundFixedSizes[] = {36, 52, 72};  // by version
constexpr size_t kVideoFixedSize = 86;
constexpr size_t kVideoWidth = 32;
constexpr size_t kVideoCompressorName = 50;
constexpr size_t kCompressorNameSize = 32;
constexpr size_t kDamrPayloadSize = 9;
constexpr size_t kDamrModeSet = 5;
constexpr uint16_t kNoModeBits = 0x7E00;  // bit 15 is set by some writers for "any"
constexpr uint32_t k72Dpi = 0x00480000;
constexpr uint8_t kAll = k3gpp | k3gpp2 | kMp4;

enum class Config { kEsds, kDamr };

struct SoundRow {
  lv::FourCC hostFormat;
  lv::FourCC entryFormat;
  Config config;
  uint8_t families;
};
constexpr SoundRow kSoundRows[] = {
    {"samr"_4cc, "samr"_4cc, Config::kDamr, k3gpp | k3gpp2},
    {"mp4a"_4cc, "mp4a"_4cc, Config::kEsds, kAll},
};

struct VideoRow {
  lv::FourCC hostFormat;
  lv::FourCC entryFormat;
  bool keepsName;  // the compressor name; 3GPP asks for none in 's263'
  uint8_t families;
};
constexpr VideoRow kVideoRows[] = {
    {"h263"_4cc, "s263"_4cc, false, k3gpp | k3gpp2},
    {"mp4v"_4cc, "mp4v"_4cc, true, kAll},
    {"avc1"_4cc, "avc1"_4cc, true, kAll},
};

struct TextRow {
  lv::FourCC format;
  uint8_t families;
};
constexpr TextRow kTextRows[] = {{"tx3g"_4cc, kAll}};

// AMR narrow-band frame sizes after the header byte, by frame type (RFC 4867, 3GPP TS 26.101).
constexpr std::array<uint8_t, 16> kAmrFrameBytes = {12, 13, 15, 17, 19, 20, 26, 31,
                                                    5,  0,  0,  0,  0,  0,  0,  0};
constexpr uint8_t kLastAmrModeType = 8;  // the comfort-noise frame; above: no mode set bit

template <class Row>
const Row* RowOf(std::span<const Row> rows, lv::FourCC format) {
  auto row = std::find_if(rows.begin(), rows.end(),
                          [format](const Row& r) { return r.hostFormat == format; });
  return row == rows.end() ? nullptr : &*row;
}

uint64_t Field(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  return lv::ReadFieldAt(lv::ByteCursor(bytes), offset, width, value) ? value : 0;
}

// The extension boxes after a fixed part, up to a terminator or the end.
std::vector<lv::Box> Extensions(std::span<const uint8_t> bytes, size_t fixed) {
  std::vector<lv::Box> boxes;
  lv::ByteCursor rest(bytes);
  if (!rest.Seek(fixed)) return boxes;
  lv::Box box;
  while (lv::NextBox(rest, lv::kCompactBoxes, box)) boxes.push_back(box);
  return boxes;
}

std::optional<lv::Box> Find(const std::vector<lv::Box>& boxes, lv::FourCC type) {
  for (const lv::Box& b : boxes)
    if (b.type == type) return b;
  return std::nullopt;
}

std::span<const uint8_t> Rest(const lv::ByteCursor& cursor) {
  return {cursor.Current(), cursor.Remaining()};
}

void PutBox(lv::ByteWriter& out, lv::FourCC type, const lv::ByteCursor& payload) {
  out.PutBoxHeader(type, payload.Remaining()).PutBytes(Rest(payload));
}

// The configuration of a sound entry: in its 'wave' extension, or beside it.
std::optional<lv::Box> SoundConfig(std::span<const uint8_t> bytes, lv::FourCC type) {
  uint64_t version = Field(bytes, kSoundVersion, 2);
  if (version > 2) return std::nullopt;
  std::vector<lv::Box> extensions = Extensions(bytes, kSoundFixedSizes[version]);
  if (std::optional<lv::Box> wave = Find(extensions, "wave"_4cc)) {
    if (std::optional<lv::Box> found = Find(Extensions(Rest(wave->payload), 0), type)) return found;
  }
  return Find(extensions, type);
}

std::optional<std::vector<uint8_t>> SoundEntry(std::span<const uint8_t> bytes,
                                               const EntryFacts& facts, FormFamily family) {
  const SoundRow* row = RowOf<SoundRow>(kSoundRows, lv::FourCC(Field(bytes, 4, 4)));
  if (!row || !(row->families & family)) return std::nullopt;
  std::optional<lv::Box> config =
      SoundConfig(bytes, row->config == Config::kDamr ? "samr"_4cc : "esds"_4cc);
  if (!config) return std::nullopt;
  lv::ByteWriter out;
  auto entry = out.Open(row->entryFormat);
  out.PutZeros(6).Put16(uint16_t(Field(bytes, kEntryDataReference, 2))).PutZeros(8);
  // 3GPP TS 26.244 fixes the channel count of an AMR entry at 2.
  uint16_t channels = row->config == Config::kDamr ? 2 : uint16_t(Field(bytes, kSoundChannels, 2));
  out.Put16(channels).Put16(16).Put16(0).Put16(0);
  out.Put32(uint32_t(Field(bytes, kSoundSampleRate, 4)));
  if (row->config == Config::kDamr) {
    std::array<uint8_t, kDamrPayloadSize> damr{};
    lv::ByteCursor payload = config->payload;
    if (!payload.ReadBytes(damr.data(), damr.size())) return std::nullopt;
    // A mode set that names every frame type present stays; one that does not, or that sets
    // bits no mode has, is replaced by the frame types present.
    uint16_t given = uint16_t(Field(damr, kDamrModeSet, 2));
    if ((facts.amrModeSet & ~given) != 0 || (given & kNoModeBits) != 0)
      lv::StoreBig16(damr.data() + kDamrModeSet, facts.amrModeSet);
    out.PutBoxHeader("damr"_4cc, damr.size()).PutBytes(damr.data(), damr.size());
  } else {
    PutBox(out, "esds"_4cc, config->payload);
  }
  out.Close(entry);
  return out.Take();
}

// A colour box in the ISO form: the host's 'nclc' gains the full-range flag of 'nclx'.
void PutColour(lv::ByteWriter& out, lv::ByteCursor payload) {
  uint32_t kind = 0;
  uint16_t primaries = 0, transfer = 0, matrix = 0;
  lv::ByteCursor probe = payload;
  if (!probe.Read32(kind) || kind != "nclc"_4cc || !probe.Read16(primaries) ||
      !probe.Read16(transfer) || !probe.Read16(matrix)) {
    PutBox(out, "colr"_4cc, payload);
    return;
  }
  out.PutBoxHeader("colr"_4cc, 11).Put32("nclx"_4cc).Put16(primaries).Put16(transfer);
  out.Put16(matrix).Put8(0);
}

std::optional<std::vector<uint8_t>> VideoEntry(std::span<const uint8_t> bytes, FormFamily family) {
  const VideoRow* row = RowOf<VideoRow>(kVideoRows, lv::FourCC(Field(bytes, 4, 4)));
  if (!row || !(row->families & family) || bytes.size() < kVideoFixedSize) return std::nullopt;
  lv::ByteWriter out;
  auto entry = out.Open(row->entryFormat);
  out.PutZeros(6).Put16(uint16_t(Field(bytes, kEntryDataReference, 2))).PutZeros(16);
  out.Put16(uint16_t(Field(bytes, kVideoWidth, 2)))
      .Put16(uint16_t(Field(bytes, kVideoWidth + 2, 2)));
  out.Put32(k72Dpi).Put32(k72Dpi).Put32(0).Put16(1);
  if (row->keepsName)
    out.PutBytes(bytes.subspan(kVideoCompressorName, kCompressorNameSize));
  else
    out.PutZeros(kCompressorNameSize);
  out.Put16(0x18).Put16(0xFFFF);
  for (const lv::Box& box : Extensions(bytes, kVideoFixedSize)) {
    if (box.type == "colr"_4cc)
      PutColour(out, box.payload);
    else
      PutBox(out, box.type, box.payload);
  }
  out.Close(entry);
  return out.Take();
}

std::optional<std::vector<uint8_t>> TextEntry(std::span<const uint8_t> bytes, FormFamily family) {
  lv::FourCC format = lv::FourCC(Field(bytes, 4, 4));
  for (const TextRow& row : kTextRows)
    if (row.format == format && (row.families & family))
      return std::vector<uint8_t>(bytes.begin(), bytes.end());
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> StandardSampleEntry(std::span<const uint8_t> fileForm,
                                                        const EntryFacts& facts,
                                                        FormFamily family) {
  if (facts.handlerType == "soun"_4cc) return SoundEntry(fileForm, facts, family);
  if (facts.handlerType == "vide"_4cc) return VideoEntry(fileForm, family);
  if (facts.handlerType == "text"_4cc || facts.handlerType == "sbtl"_4cc)
    return TextEntry(fileForm, family);
  return std::nullopt;
}

bool IsAmrDescription(std::span<const uint8_t> fileForm, lv::FourCC handlerType) {
  return handlerType == "soun"_4cc && Field(fileForm, 4, 4) == "samr"_4cc;
}

void AmrFrameTypes::Add(std::span<const uint8_t> bytes) {
  lv::ByteCursor frames(bytes);
  size_t passed = std::min(skip_, frames.Remaining());
  if (!frames.Skip(passed)) return;
  skip_ -= passed;
  uint8_t header = 0;
  while (skip_ == 0 && frames.Read8(header)) {
    uint8_t type = (header >> 3) & 0x0F;
    if (type <= kLastAmrModeType) set_ |= uint16_t(1u << type);
    size_t size = kAmrFrameBytes[type];
    size_t here = std::min(size, frames.Remaining());
    if (!frames.Skip(here)) return;
    skip_ = size - here;
  }
}

}  // namespace lvp
