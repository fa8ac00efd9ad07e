#include "platform/export/StandardSampleEntries.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "base/EsDescriptorWriter.h"
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "base/VideoEntryFields.h"

namespace lvp {
namespace {

constexpr size_t kDamrPayloadSize = 9;
constexpr size_t kDamrModeSet = 5;
constexpr uint16_t kNoModeBits = 0x7E00;  // bit 15 is set by some writers for "any"
constexpr uint32_t k72Dpi = 0x00480000;
constexpr uint16_t kDepth24 = 0x18;
constexpr uint16_t kNoColourTable = 0xFFFF;
constexpr uint16_t kSampleBits = 16;  // the sample size the standard forms give
// The colour types of a 'colr' box: the host's, and the ISO one with a full-range flag.
constexpr lv::FourCC kHostColour = lv::MakeFourCC("nclc");
constexpr lv::FourCC kIsoColour = lv::MakeFourCC("nclx");
constexpr uint8_t kAll = k3gpp | k3gpp2 | kMp4;

enum class Config { kEsds, kDamr, kQcelp };

struct SoundRow {
  lv::FourCC hostFormat;
  lv::FourCC entryFormat;
  Config config;
  uint8_t families;
};
constexpr SoundRow kSoundRows[] = {
    {lv::format::kSamr, lv::format::kSamr, Config::kDamr, k3gpp | k3gpp2},
    {lv::format::kMp4a, lv::format::kMp4a, Config::kEsds, kAll},
    // 13K QCELP rides in an MPEG-4 audio entry of object type 0xE1 (3GPP2 C.S0050).
    {lv::format::kQclq, lv::format::kMp4a, Config::kQcelp, k3gpp2},
};

// The QCELP rates the host tells apart, by the code its description carries.
struct QcelpRate {
  lv::FourCC code;
  std::string_view name;
  uint16_t averageBitRate;
};
constexpr QcelpRate kQcelpRates[] = {
    {lv::format::kQclp, "Qcelp 13K", 13000},
    {lv::format::kFclp, "Qcelp 14K fixed rate", 14000},
    {lv::format::kHclp, "Qcelp 6.8K fixed rate", 6800},
};
constexpr uint8_t kQcelpObjectType = 0xE1;
constexpr uint8_t kAudioStream = 0x15;  // stream type 5, not up-stream, the reserved bit
// The 13K codec's identifier in a QCP header (RFC 3625), its first three fields little-endian.
constexpr uint8_t kQcelp13kGuid[16] = {0x41, 0x6D, 0x7F, 0x5E, 0x15, 0xB1, 0xD0, 0x11,
                                       0xBA, 0x91, 0x00, 0x80, 0x5F, 0xB4, 0xB9, 0x7E};
constexpr lv::FourCC kQcpFormatChunk = lv::MakeFourCC("fmt ");
// Its rates: packet size and rate octet, full rate first.
constexpr uint8_t kQcelpRateMap[] = {34, 4, 16, 3, 7, 2, 3, 1};

struct VideoRow {
  lv::FourCC hostFormat;
  lv::FourCC entryFormat;
  bool keepsName;  // the compressor name; 3GPP asks for none in 's263'
  uint8_t families;
};
constexpr VideoRow kVideoRows[] = {
    {lv::format::kH263, lv::format::kS263, false, k3gpp | k3gpp2},
    {lv::format::kMp4v, lv::format::kMp4v, true, kAll},
    {lv::format::kAvc1, lv::format::kAvc1, true, kAll},
};

struct TextRow {
  lv::FourCC format;
  uint8_t families;
};
constexpr TextRow kTextRows[] = {{lv::format::kTx3g, kAll}};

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

lv::FourCC FormatOf(std::span<const uint8_t> bytes) {
  return lv::FourCC(Field(bytes, lv::kSampleEntryFormat, 4));
}

// A field of an entry's fixed part as the description holds it (0 beyond its end).
template <size_t N>
void CopyField(std::array<uint8_t, N>& fixed, std::span<const uint8_t> bytes, size_t offset,
               size_t width) {
  lv::StoreBig(&fixed[offset], Field(bytes, offset, width), width);
}

// An entry opened with its fixed part; the part's size and format are the box header's.
lv::OpenBox OpenEntry(lv::ByteWriter& out, lv::FourCC format, std::span<const uint8_t> fixed) {
  lv::OpenBox entry = out.Open(format);
  out.PutBytes(fixed.subspan(lv::kBoxHeaderSize));
  return entry;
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
  uint32_t fixed = lv::SoundEntryFixedSize(uint16_t(Field(bytes, lv::kSoundEntryVersion, 2)));
  if (!fixed) return std::nullopt;
  std::vector<lv::Box> extensions = Extensions(bytes, fixed);
  if (std::optional<lv::Box> wave = Find(extensions, lv::box::kWave)) {
    if (std::optional<lv::Box> found = Find(Extensions(Rest(wave->payload), 0), type)) return found;
  }
  return Find(extensions, type);
}

void PutLittle16(lv::ByteWriter& out, uint16_t value) {
  out.Put8(uint8_t(value)).Put8(uint8_t(value >> 8));
}
void PutLittle32(lv::ByteWriter& out, uint32_t value) {
  PutLittle16(out, uint16_t(value));
  PutLittle16(out, uint16_t(value >> 16));
}

// The decoder information of QCELP: the 'QLCM' form and the 'fmt ' chunk of a QCP file header
// (RFC 3625), from the host's description and the rate it names.
std::vector<uint8_t> QcelpHeader(std::span<const uint8_t> bytes, const QcelpRate& rate) {
  constexpr size_t kNameBytes = 80;
  constexpr uint32_t kFormatChunkBytes = 150;
  lv::ByteWriter out;
  out.Put32(lv::format::kQLCM).Put32(kQcpFormatChunk);
  PutLittle32(out, kFormatChunkBytes);
  out.Put8(1).Put8(0).PutBytes(kQcelp13kGuid, sizeof kQcelp13kGuid);
  PutLittle16(out, 2);  // codec version
  out.PutBytes(rate.name.data(), rate.name.size()).PutZeros(kNameBytes - rate.name.size());
  PutLittle16(out, rate.averageBitRate);
  PutLittle16(out, uint16_t(Field(bytes, lv::kSoundEntryPacketSize, 2)));
  PutLittle16(out, uint16_t(Field(bytes, lv::kSoundEntrySamplesPerPacket, 4)));
  PutLittle16(out, uint16_t(Field(bytes, lv::kSoundEntrySampleRate, 4) >> 16));
  PutLittle16(out, uint16_t(Field(bytes, lv::kSoundEntrySampleSize, 2)));
  PutLittle32(out, sizeof kQcelpRateMap / 2);
  out.PutBytes(kQcelpRateMap, sizeof kQcelpRateMap).PutZeros(20);  // and five reserved words
  return out.Take();
}

// The 'esds' payload of a QCELP entry; none when the description names no rate.
std::optional<std::vector<uint8_t>> QcelpEsds(std::span<const uint8_t> bytes) {
  std::optional<lv::Box> qclp = SoundConfig(bytes, lv::format::kQclp);
  lv::Box code;
  lv::ByteCursor children = qclp ? qclp->payload : lv::ByteCursor();
  if (!qclp || !lv::NextBox(children, lv::kCompactBoxes, code)) return std::nullopt;
  auto rate = std::find_if(std::begin(kQcelpRates), std::end(kQcelpRates),
                           [&code](const QcelpRate& r) { return r.code == code.type; });
  if (rate == std::end(kQcelpRates)) return std::nullopt;
  lv::EsDescriptor d;
  d.objectType = kQcelpObjectType;
  d.streamByte = kAudioStream;
  d.maxBitRate = d.avgBitRate = rate->averageBitRate;
  d.slPredefined = 2;
  lv::ByteWriter out;
  out.PutFullBoxHeader(0, 0);
  lv::PutEsDescriptor(out, d, QcelpHeader(bytes, *rate));
  return out.Take();
}

std::optional<std::vector<uint8_t>> SoundEntry(std::span<const uint8_t> bytes,
                                               const EntryFacts& facts, FormFamily family) {
  const SoundRow* row = RowOf<SoundRow>(kSoundRows, FormatOf(bytes));
  if (!row || !(row->families & family)) return std::nullopt;
  std::optional<lv::Box> config;
  std::optional<std::vector<uint8_t>> qcelp;
  if (row->config == Config::kQcelp)
    qcelp = QcelpEsds(bytes);
  else
    config = SoundConfig(bytes, row->config == Config::kDamr ? lv::format::kSamr : lv::box::kEsds);
  if (!config && !qcelp) return std::nullopt;
  std::array<uint8_t, lv::kSoundEntryVersion0Size> fixed{};
  CopyField(fixed, bytes, lv::kSampleEntryDataRefIndex, 2);
  // 3GPP TS 26.244 fixes the channel count of an AMR entry at 2.
  if (row->config == Config::kDamr)
    lv::StoreBig16(&fixed[lv::kSoundEntryChannels], 2);
  else
    CopyField(fixed, bytes, lv::kSoundEntryChannels, 2);
  lv::StoreBig16(&fixed[lv::kSoundEntrySampleSize], kSampleBits);
  CopyField(fixed, bytes, lv::kSoundEntrySampleRate, 4);
  lv::ByteWriter out;
  auto entry = OpenEntry(out, row->entryFormat, fixed);
  if (row->config == Config::kDamr) {
    std::array<uint8_t, kDamrPayloadSize> damr{};
    lv::ByteCursor payload = config->payload;
    if (!payload.ReadBytes(damr.data(), damr.size())) return std::nullopt;
    // A mode set that names every frame type present stays; one that does not, or that sets
    // bits no mode has, is replaced by the frame types present.
    uint16_t given = uint16_t(Field(damr, kDamrModeSet, 2));
    if ((facts.amrModeSet & ~given) != 0 || (given & kNoModeBits) != 0)
      lv::StoreBig16(damr.data() + kDamrModeSet, facts.amrModeSet);
    out.PutBoxHeader(lv::box::kDamr, damr.size()).PutBytes(damr.data(), damr.size());
  } else if (qcelp) {
    out.PutBoxHeader(lv::box::kEsds, qcelp->size()).PutBytes(*qcelp);
  } else {
    PutBox(out, lv::box::kEsds, config->payload);
  }
  out.Close(entry);
  return out.Take();
}

// A colour box in the ISO form: the host's 'nclc' gains the full-range flag of 'nclx'.
void PutColour(lv::ByteWriter& out, lv::ByteCursor payload) {
  uint32_t kind = 0;
  uint16_t primaries = 0, transfer = 0, matrix = 0;
  lv::ByteCursor probe = payload;
  if (!probe.Read32(kind) || kind != kHostColour || !probe.Read16(primaries) ||
      !probe.Read16(transfer) || !probe.Read16(matrix)) {
    PutBox(out, lv::box::kColr, payload);
    return;
  }
  out.PutBoxHeader(lv::box::kColr, 11).Put32(kIsoColour).Put16(primaries).Put16(transfer);
  out.Put16(matrix).Put8(0);
}

std::optional<std::vector<uint8_t>> VideoEntry(std::span<const uint8_t> bytes, FormFamily family) {
  const VideoRow* row = RowOf<VideoRow>(kVideoRows, FormatOf(bytes));
  if (!row || !(row->families & family) || bytes.size() < lv::kVideoEntryFixedSize)
    return std::nullopt;
  std::array<uint8_t, lv::kVideoEntryFixedSize> fixed{};
  CopyField(fixed, bytes, lv::kSampleEntryDataRefIndex, 2);
  CopyField(fixed, bytes, lv::kVideoEntryWidth, 2);
  CopyField(fixed, bytes, lv::kVideoEntryHeight, 2);
  lv::StoreBig32(&fixed[lv::kVideoEntryHorizontalResolution], k72Dpi);
  lv::StoreBig32(&fixed[lv::kVideoEntryVerticalResolution], k72Dpi);
  lv::StoreBig16(&fixed[lv::kVideoEntryFrameCount], 1);
  if (row->keepsName)
    std::copy_n(bytes.begin() + lv::kVideoEntryCompressorName, lv::kVideoEntryCompressorNameSize,
                fixed.begin() + lv::kVideoEntryCompressorName);
  lv::StoreBig16(&fixed[lv::kVideoEntryDepth], kDepth24);
  lv::StoreBig16(&fixed[lv::kVideoEntryColourTableId], kNoColourTable);
  lv::ByteWriter out;
  auto entry = OpenEntry(out, row->entryFormat, fixed);
  for (const lv::Box& box : Extensions(bytes, lv::kVideoEntryFixedSize)) {
    if (box.type == lv::box::kColr)
      PutColour(out, box.payload);
    else
      PutBox(out, box.type, box.payload);
  }
  out.Close(entry);
  return out.Take();
}

std::optional<std::vector<uint8_t>> TextEntry(std::span<const uint8_t> bytes, FormFamily family) {
  lv::FourCC format = FormatOf(bytes);
  for (const TextRow& row : kTextRows)
    if (row.format == format && (row.families & family))
      return std::vector<uint8_t>(bytes.begin(), bytes.end());
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> StandardSampleEntry(std::span<const uint8_t> fileForm,
                                                        const EntryFacts& facts,
                                                        FormFamily family) {
  if (facts.handlerType == lv::handler::kSoun) return SoundEntry(fileForm, facts, family);
  if (facts.handlerType == lv::handler::kVide) return VideoEntry(fileForm, family);
  if (facts.handlerType == lv::handler::kText || facts.handlerType == lv::handler::kSbtl)
    return TextEntry(fileForm, family);
  return std::nullopt;
}

bool IsAmrDescription(std::span<const uint8_t> fileForm, lv::FourCC handlerType) {
  return handlerType == lv::handler::kSoun && FormatOf(fileForm) == lv::format::kSamr;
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
