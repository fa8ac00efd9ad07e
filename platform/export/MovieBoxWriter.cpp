#include "platform/export/MovieBoxWriter.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteWriter.h"
#include "platform/export/SampleTableBoxes.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/UserDataText.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr uint32_t kTrackEnabled = 1;
constexpr uint32_t kTrackInMovie = 2;
constexpr uint32_t kSelfContained = 1;

struct HandlerRow {
  lv::FourCC type;
  std::string_view name;
};
constexpr HandlerRow kHandlers[] = {
    {"vide"_4cc, "VideoHandler"},
    {"soun"_4cc, "SoundHandler"},
    {"text"_4cc, "TextHandler"},
    {"sbtl"_4cc, "TextHandler"},
};

// The host's user-data text items and the 3GPP strings they came from.
struct UserTextRow {
  lv::FourCC host;
  lv::FourCC file;
};
constexpr UserTextRow kUserTexts[] = {
    {0xA9637079, "cprt"_4cc},  // '©cpy'
    {0xA9617574, "auth"_4cc},  // '©aut'
    {0xA96E616D, "titl"_4cc},  // '©nam'
    {0xA9646573, "dscp"_4cc},  // '©des'
};

bool Fits32(uint64_t value) {
  return value <= std::numeric_limits<uint32_t>::max();
}

void PutTime(lv::ByteWriter& out, bool wide, uint64_t value) {
  if (wide)
    out.Put64(value);
  else
    out.Put32(uint32_t(value));
}

void PutMatrix(lv::ByteWriter& out, const lv::MatrixRecord& matrix) {
  for (const auto& row : matrix.matrix)
    for (lv::Fixed value : row) out.Put32(uint32_t(value));
}

// The start of a movie or media header: version and flags, the creation and modification times
// (none), the time scale and the duration, all 64-bit where the duration needs it.
lv::ByteWriter::OpenBox OpenTimedHeader(lv::ByteWriter& out, lv::FourCC type, lv::TimeScale scale,
                                        int64_t duration) {
  bool wide = !Fits32(uint64_t(duration));
  lv::ByteWriter::OpenBox box = out.Open(type);
  out.PutFullBoxHeader(wide ? 1 : 0, 0);
  PutTime(out, wide, 0);
  PutTime(out, wide, 0);
  out.Put32(uint32_t(scale));
  PutTime(out, wide, uint64_t(duration));
  return box;
}

// The movie lasts as long as the longest track written.
void PutMovieHeader(lv::ByteWriter& out, const lv::MovieRecord& movie,
                    std::span<const MovieBoxTrack> tracks, uint32_t nextTrackID) {
  int64_t duration = 0;
  for (const MovieBoxTrack& t : tracks) duration = std::max(duration, t.track->Duration());
  auto box = OpenTimedHeader(out, "mvhd"_4cc, movie.Scale(), duration);
  out.Put32(0x00010000).Put16(0x0100).PutZeros(10);
  PutMatrix(out, movie.Matrix());
  out.PutZeros(24).Put32(nextTrackID);
  out.Close(box);
}

void PutTrackHeader(lv::ByteWriter& out, const lv::TrackRecord& track) {
  uint64_t duration = uint64_t(track.Duration());
  bool wide = !Fits32(duration);
  auto box = out.Open("tkhd"_4cc);
  out.PutFullBoxHeader(wide ? 1 : 0, (track.Enabled() ? kTrackEnabled : 0) | kTrackInMovie);
  PutTime(out, wide, 0);
  PutTime(out, wide, 0);
  out.Put32(track.ID()).Put32(0);
  PutTime(out, wide, duration);
  out.PutZeros(8).Put16(uint16_t(track.Layer())).Put16(0).Put16(uint16_t(track.Volume())).Put16(0);
  PutMatrix(out, track.Matrix());
  out.Put32(uint32_t(track.Width())).Put32(uint32_t(track.Height()));
  out.Close(box);
}

void PutEdits(lv::ByteWriter& out, const lv::TrackRecord& track) {
  std::span<const EditSegment> segments = track.Edits().Segments();
  if (segments.empty()) return;
  bool wide = std::any_of(segments.begin(), segments.end(), [](const EditSegment& e) {
    return !Fits32(uint64_t(e.duration)) || e.mediaTime > std::numeric_limits<int32_t>::max();
  });
  auto edts = out.Open("edts"_4cc);
  auto elst = out.Open("elst"_4cc);
  out.PutFullBoxHeader(wide ? 1 : 0, 0).Put32(uint32_t(segments.size()));
  for (const EditSegment& e : segments) {
    PutTime(out, wide, uint64_t(e.duration));
    PutTime(out, wide, uint64_t(e.mediaTime));  // -1 for an empty edit, in either width
    out.Put32(uint32_t(e.rate));
  }
  out.Close(elst);
  out.Close(edts);
}

// References to tracks that are not written go.
void PutReferences(lv::ByteWriter& out, const lv::TrackRecord& track,
                   std::span<const MovieBoxTrack> written) {
  auto isWritten = [written](uint32_t id) {
    return std::any_of(written.begin(), written.end(),
                       [id](const MovieBoxTrack& t) { return t.track->ID() == id; });
  };
  std::vector<std::pair<lv::FourCC, std::vector<uint32_t>>> kept;
  for (const auto& [type, ids] : track.References()) {
    std::vector<uint32_t> to;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(to), isWritten);
    if (!to.empty()) kept.emplace_back(type, std::move(to));
  }
  if (kept.empty()) return;
  auto tref = out.Open("tref"_4cc);
  for (const auto& [type, ids] : kept) {
    auto box = out.Open(type);
    for (uint32_t id : ids) out.Put32(id);
    out.Close(box);
  }
  out.Close(tref);
}

void PutMediaHeader(lv::ByteWriter& out, const lv::MediaRecord& media, MovieBoxStyle style) {
  auto box = OpenTimedHeader(out, "mdhd"_4cc, media.Scale(), media.DecodeDuration());
  out.Put16(style == MovieBoxStyle::kHost ? uint16_t(media.Language())
                                          : PackedLanguageOfHost(media.Language()));
  out.Put16(0);
  out.Close(box);
}

void PutHandler(lv::ByteWriter& out, lv::FourCC type, MovieBoxStyle style) {
  auto row = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                          [type](const HandlerRow& r) { return r.type == type; });
  std::string_view name = row == std::end(kHandlers) ? "" : row->name;
  auto box = out.Open("hdlr"_4cc);
  bool host = style == MovieBoxStyle::kHost;
  out.PutFullBoxHeader(0, 0).Put32(host ? "mhlr"_4cc : 0).Put32(type).PutZeros(12);
  if (host)
    out.Put8(uint8_t(name.size())).PutBytes(name.data(), name.size());
  else
    out.PutBytes(name.data(), name.size()).Put8(0);
  out.Close(box);
}

void PutMediaInformationHeader(lv::ByteWriter& out, lv::FourCC type, MovieBoxStyle style) {
  if (type == "vide"_4cc) {
    auto box = out.Open("vmhd"_4cc);
    out.PutFullBoxHeader(0, 1).PutZeros(8);
    out.Close(box);
  } else if (type == "soun"_4cc) {
    auto box = out.Open("smhd"_4cc);
    out.PutFullBoxHeader(0, 0).PutZeros(4);
    out.Close(box);
  } else if (style == MovieBoxStyle::kHost) {
    // The host's generic media header: graphics mode copy, no colour, balance 0.
    auto gmhd = out.Open("gmhd"_4cc);
    auto gmin = out.Open("gmin"_4cc);
    out.PutFullBoxHeader(0, 0).Put16(0x40).PutZeros(6).PutZeros(4);
    out.Close(gmin);
    out.Close(gmhd);
  } else {
    auto box = out.Open("nmhd"_4cc);
    out.PutFullBoxHeader(0, 0);
    out.Close(box);
  }
}

void PutDataInformation(lv::ByteWriter& out) {
  auto dinf = out.Open("dinf"_4cc);
  auto dref = out.Open("dref"_4cc);
  out.PutFullBoxHeader(0, 0).Put32(1);
  auto url = out.Open("url "_4cc);
  out.PutFullBoxHeader(0, kSelfContained);
  out.Close(url);
  out.Close(dref);
  out.Close(dinf);
}

// The user data as the host holds it: items of bytes as they are, items of texts as records of
// {length, language, text}, big-endian, in the order of their languages' addition.
void PutHostUserData(lv::ByteWriter& out, const lv::UserDataRecord& userData) {
  if (userData.Items().empty()) return;
  auto udta = out.Open("udta"_4cc);
  for (const UserDataItem& item : userData.Items()) {
    auto box = out.Open(item.type);
    if (item.texts.empty()) out.PutBytes(item.data);
    for (const UserDataText& t : item.texts)
      out.Put16(uint16_t(t.text.size())).Put16(uint16_t(t.language)).PutBytes(t.text);
    out.Close(box);
  }
  out.Close(udta);
}

// The 3GPP strings of a user-data record, one per text, and its items of bytes as they are.
void PutUserData(lv::ByteWriter& out, const lv::UserDataRecord& userData, MovieBoxStyle style) {
  if (style == MovieBoxStyle::kHost) return PutHostUserData(out, userData);
  if (userData.Items().empty()) return;
  auto udta = out.Open("udta"_4cc);
  for (const UserDataItem& item : userData.Items()) {
    auto text = std::find_if(std::begin(kUserTexts), std::end(kUserTexts),
                             [&item](const UserTextRow& r) { return r.host == item.type; });
    if (text == std::end(kUserTexts) || item.texts.empty()) {
      if (!item.texts.empty()) continue;  // texts of a kind 3GPP has no string for
      out.PutBoxHeader(item.type, item.data.size()).PutBytes(item.data);
      continue;
    }
    for (const UserDataText& t : item.texts) {
      std::optional<std::string> utf8 = UserDataTextToUtf8(t.language, t.text);
      if (!utf8) continue;
      auto box = out.Open(text->file);
      out.PutFullBoxHeader(0, 0).Put16(PackedLanguageOfHost(t.language));
      out.PutBytes(utf8->data(), utf8->size()).Put8(0);
      out.Close(box);
    }
  }
  out.Close(udta);
}

void PutTrack(lv::ByteWriter& out, std::span<const MovieBoxTrack> tracks, uint32_t index,
              const TrackPlacement& place, MovieBoxStyle style) {
  const MovieBoxTrack& entry = tracks[index];
  const lv::TrackRecord& track = *entry.track;
  const lv::MediaRecord& media = *track.Media();
  auto trak = out.Open("trak"_4cc);
  PutTrackHeader(out, track);
  PutReferences(out, track, tracks);
  PutEdits(out, track);
  auto mdia = out.Open("mdia"_4cc);
  PutMediaHeader(out, media, style);
  PutHandler(out, media.HandlerType(), style);
  auto minf = out.Open("minf"_4cc);
  PutMediaInformationHeader(out, media.HandlerType(), style);
  PutDataInformation(out);
  PutSampleTable(out, media.Samples(), entry.entries, place);
  out.Close(minf);
  out.Close(mdia);
  PutUserData(out, track.UserData(), style);
  out.Close(trak);
}

}  // namespace

std::vector<uint8_t> WriteMovieBox(const lv::MovieRecord& movie,
                                   std::span<const MovieBoxTrack> tracks, const ChunkLayout& layout,
                                   const OffsetForm& form, MovieBoxStyle style) {
  uint32_t nextID = 1;
  for (const MovieBoxTrack& t : tracks) nextID = std::max(nextID, t.track->ID() + 1);
  lv::ByteWriter out;
  auto moov = out.Open("moov"_4cc);
  PutMovieHeader(out, movie, tracks, nextID);
  for (uint32_t i = 0; i < tracks.size(); ++i) PutTrack(out, tracks, i, {&layout, i, &form}, style);
  PutUserData(out, movie.UserData(), style);
  out.Close(moov);
  return out.Take();
}

}  // namespace lvp
