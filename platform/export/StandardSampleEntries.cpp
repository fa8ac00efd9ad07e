#include "platform/export/StandardSampleEntries.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "base/EsDescriptorWriter.h"
#include "base/VideoEntryFields.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr size_t kSoundVersion = 16;
constexpr size_t kSoundChannels = 24;
constexpr size_t kSoundSampleRate = 32;
constexpr size_t kSoundFixedSizes[] = {36, 52, 72};  // by version
constexpr size_t kDamrPayloadSize = 9;
constexpr size_t kDamrModeSet = 5;
constexpr uint16_t kNoModeBits = 0x7E00;  // bit 15 is set by some writers for "any"
constexpr uint32_t k72Dpi = 0x00480000;
constexpr uint8_t kAll = k3gpp | k3gpp2 | kMp4;

enum class Config { kEsds, kDamr, kQcelp };

struct SoundRow {
  lv::FourCC hostFormat;
  lv::FourCC entryFormat;
  Config config;
  uint8_t families;
};
constexpr SoundRow kSoundRows[] = {
    {"samr"_4cc, "samr"_4cc, Config::kDamr, k3gpp | k3gpp2},
    {"mp4a"_4cc, "mp4a"_4cc, Config::kEsds, kAll},
    // 13K QCELP rides in an MPEG-4 audio entry of object type 0xE1 (3GPP2 C.S0050).
    {"Qclq"_4cc, "mp4a"_4cc, Config::kQcelp, k3gpp2},
};

// The QCELP rates the host tells apart, by the code its description carries.
struct QcelpRate {
  lv::FourCC code;
  std::string_view name;
  uint16_t averageBitRate;
};
constexpr QcelpRate kQcelpRates[] = {
    {"Qclp"_4cc, "Qcelp 13K", 13000},
    {"Fclp"_4cc, "Qcelp 14K fixed rate", 14000},
    {"Hclp"_4cc, "Qcelp 6.8K fixed rate", 6800},
};
constexpr uint8_t kQcelpObjectType = 0xE1;
constexpr uint8_t kAudioStream = 0x15;  // stream type 5, not up-stream, the reserved bit
constexpr size_t kSoundSampleSize = 26;
constexpr size_t kSoundPacketSize = 30;
constexpr size_t kSoundSamplesPerPacket = 36;  // of version 1
// The 13K codec's identifier in a QCP header (RFC 3625), its first three fields little-endian.
constexpr uint8_t kQcelp13kGuid[16] = {0x41, 0x6D, 0x7F, 0x5E, 0x15, 0xB1, 0xD0, 0x11,
                                       0xBA, 0x91, 0x00, 0x80, 0x5F, 0xB4, 0xB9, 0x7E};
// Its rates: packet size and rate octet, full rate first.
constexpr uint8_t kQcelpRateMap[] = {34, 4, 16, 3, 7, 2, 3, 1};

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
  out.Put32("QLCM"_4cc).Put32("fmt "_4cc);
  PutLittle32(out, kFormatChunkBytes);
  out.Put8(1).Put8(0).PutBytes(kQcelp13kGuid, sizeof kQcelp13kGuid);
  PutLittle16(out, 2);  // codec version
  out.PutBytes(rate.name.data(), rate.name.size()).PutZeros(kNameBytes - rate.name.size());
  PutLittle16(out, rate.averageBitRate);
  PutLittle16(out, uint16_t(Field(bytes, kSoundPacketSize, 2)));
  PutLittle16(out, uint16_t(Field(bytes, kSoundSamplesPerPacket, 4)));
  PutLittle16(out, uint16_t(Field(bytes, kSoundSampleRate, 4) >> 16));
  PutLittle16(out, uint16_t(Field(bytes, kSoundSampleSize, 2)));
  PutLittle32(out, sizeof kQcelpRateMap / 2);
  out.PutBytes(kQcelpRateMap, sizeof kQcelpRateMap).PutZeros(20);  // and five reserved words
  return out.Take();
}

// The 'esds' payload of a QCELP entry; none when the description names no rate.
std::optional<std::vector<uint8_t>> QcelpEsds(std::span<const uint8_t> bytes) {
  std::optional<lv::Box> qclp = SoundConfig(bytes, "Qclp"_4cc);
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
  const SoundRow* row = RowOf<SoundRow>(kSoundRows, lv::FourCC(Field(bytes, 4, 4)));
  if (!row || !(row->families & family)) return std::nullopt;
  std::optional<lv::Box> config;
  std::optional<std::vector<uint8_t>> qcelp;
  if (row->config == Config::kQcelp)
    qcelp = QcelpEsds(bytes);
  else
    config = SoundConfig(bytes, row->config == Config::kDamr ? "samr"_4cc : "esds"_4cc);
  if (!config && !qcelp) return std::nullopt;
  lv::ByteWriter out;
  auto entry = out.Open(row->entryFormat);
  out.PutZeros(6).Put16(uint16_t(Field(bytes, lv::kSampleEntryDataRefIndex, 2))).PutZeros(8);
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
  } else if (qcelp) {
    out.PutBoxHeader("esds"_4cc, qcelp->size()).PutBytes(*qcelp);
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
  if (!row || !(row->families & family) || bytes.size() < lv::kVideoEntryFixedSize)
    return std::nullopt;
  lv::ByteWriter out;
  auto entry = out.Open(row->entryFormat);
  out.PutZeros(6).Put16(uint16_t(Field(bytes, lv::kSampleEntryDataRefIndex, 2))).PutZeros(16);
  out.Put16(uint16_t(Field(bytes, lv::kVideoEntryWidth, 2)))
      .Put16(uint16_t(Field(bytes, lv::kVideoEntryHeight, 2)));
  out.Put32(k72Dpi).Put32(k72Dpi).Put32(0).Put16(1);
  if (row->keepsName)
    out.PutBytes(bytes.subspan(lv::kVideoEntryCompressorName, lv::kVideoEntryCompressorNameSize));
  else
    out.PutZeros(lv::kVideoEntryCompressorNameSize);
  out.Put16(0x18).Put16(0xFFFF);
  for (const lv::Box& box : Extensions(bytes, lv::kVideoEntryFixedSize)) {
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
