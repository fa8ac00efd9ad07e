// Movie files of the host's own form for the tests of codec facts, read and made here while the
// host has no reader of them: the tracks of a file as a small walk of its movie box finds them,
// and a file of one track around a sample description built in the test, for ffprobe to read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "tests/support/BoxBuilder.h"

namespace lvtest {

struct MovieTrack {
  lv::FourCC handler = 0;              // the media handler type
  Bytes description;                   // the first sample description, as the file holds it
  std::optional<uint64_t> firstChunk;  // the file offset of the first chunk
};

namespace host_form {

// The payload of the first child of that type.
inline std::optional<lv::ByteCursor> Child(lv::ByteCursor parent, lv::FourCC type) {
  lv::BoxIterator children(parent, lv::kIsoBoxes);
  for (lv::Box box; children.Next(box);)
    if (box.type == type) return box.payload;
  return std::nullopt;
}

inline std::optional<lv::ByteCursor> Path(lv::ByteCursor from,
                                          std::initializer_list<lv::FourCC> path) {
  std::optional<lv::ByteCursor> at = from;
  for (lv::FourCC type : path)
    if (at) at = Child(*at, type);
  return at;
}

// stsd: version and flags, an entry count, then the entries; stco and co64: version and
// flags, a count, then the offsets.
inline Bytes FirstEntry(lv::ByteCursor stsd) {
  uint32_t size = 0;
  lv::ByteCursor entry;
  if (!stsd.Skip(8) || !lv::ByteCursor(stsd).Read32(size) || !stsd.Sub(size, entry)) return {};
  return Bytes(entry.Current(), entry.Current() + entry.Remaining());
}

inline std::optional<uint64_t> FirstChunk(lv::ByteCursor stbl) {
  uint64_t offset = 0;
  if (std::optional<lv::ByteCursor> stco = Child(stbl, lv::box::kStco))
    if (lv::ReadFieldAt(*stco, 8, 4, offset)) return offset;
  if (std::optional<lv::ByteCursor> co64 = Child(stbl, lv::box::kCo64))
    if (lv::ReadFieldAt(*co64, 8, 8, offset)) return offset;
  return std::nullopt;
}

}  // namespace host_form

// The tracks of the movie box, in file order.
inline std::vector<MovieTrack> MovieTracks(const Bytes& file) {
  using namespace host_form;
  std::vector<MovieTrack> tracks;
  std::optional<lv::ByteCursor> moov =
      Child(lv::ByteCursor(file.data(), file.size()), lv::box::kMoov);
  if (!moov) return tracks;
  lv::BoxIterator traks(*moov, lv::kIsoBoxes);
  for (lv::Box trak; traks.Next(trak);) {
    if (trak.type != lv::box::kTrak) continue;
    MovieTrack track;
    uint64_t handler = 0;
    if (std::optional<lv::ByteCursor> hdlr = Path(trak.payload, {lv::box::kMdia, lv::box::kHdlr}))
      if (lv::ReadFieldAt(*hdlr, 8, 4, handler)) track.handler = lv::FourCC(handler);
    if (std::optional<lv::ByteCursor> stbl =
            Path(trak.payload, {lv::box::kMdia, lv::box::kMinf, lv::box::kStbl})) {
      if (std::optional<lv::ByteCursor> stsd = Child(*stbl, lv::box::kStsd))
        track.description = FirstEntry(*stsd);
      track.firstChunk = FirstChunk(*stbl);
    }
    tracks.push_back(std::move(track));
  }
  return tracks;
}

// A movie file of one track of that media type whose only sample description is the entry,
// with one sample of these bytes (none when they are empty), lasting a second.
inline Bytes OneTrackMovie(lv::FourCC handler, const Bytes& entry, const Bytes& sample = {}) {
  constexpr uint32_t kScale = 1000;
  const uint32_t identity[] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
  auto matrix = [&identity](Box& box) -> Box& {
    for (uint32_t value : identity) box.U32(value);
    return box;
  };
  Box mvhd("mvhd");
  mvhd.Full(0, 0).U32(0).U32(0).U32(kScale).U32(kScale).U32(0x10000).U16(0x100).Zeros(10);
  matrix(mvhd).Zeros(24).U32(2);
  Box tkhd("tkhd");
  tkhd.Full(0, 3).U32(0).U32(0).U32(1).U32(0).U32(kScale).Zeros(16);
  matrix(tkhd).U32(0).U32(0);
  Box mdhd("mdhd");
  mdhd.Full(0, 0).U32(0).U32(0).U32(kScale).U32(kScale).U16(0x7FFF).U16(0);
  Box hdlr("hdlr");
  hdlr.Full(0, 0).Code("mhlr").U32(handler).Zeros(13);
  Box dinf = Box("dinf").Child(Box("dref").Full(0, 0).U32(1).Child(Box("alis").Full(0, 1)));
  bool one = !sample.empty();
  Box stsd = Box("stsd").Full(0, 0).U32(1).Raw(entry);
  Box stts = Box("stts").Full(0, 0).U32(one);
  Box stsc = Box("stsc").Full(0, 0).U32(one);
  Box stsz = Box("stsz").Full(0, 0).U32(uint32_t(sample.size())).U32(one);
  if (one) {
    stts.U32(1).U32(kScale);
    stsc.U32(1).U32(1).U32(1);
  }
  Bytes ftyp = Box("ftyp").Code("qt  ").U32(0x200).Code("qt  ").Build();
  auto moov = [&](uint32_t sampleOffset) {
    Box stco = Box("stco").Full(0, 0).U32(one);
    if (one) stco.U32(sampleOffset);
    Box stbl = Box("stbl").Children({stsd, stts, stsc, stsz, stco});
    Box minf = Box("minf").Children({Box("gmhd"), dinf, stbl});
    Box mdia = Box("mdia").Children({mdhd, hdlr, minf});
    return Box("moov").Children({mvhd, Box("trak").Children({tkhd, mdia})}).Build();
  };
  // The sample follows the movie box, in the media data box's payload.
  uint32_t sampleOffset = uint32_t(ftyp.size() + moov(0).size() + lv::kBoxHeaderSize);
  return Concat({ftyp, moov(sampleOffset), Box("mdat").Raw(sample).Build()});
}

}  // namespace lvtest
