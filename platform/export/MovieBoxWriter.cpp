/*
 * Builds the whole movie box in memory as one run of bytes. WriteMovieBox opens the box, then
 * writes the movie header, one track box per entry and the movie's user data; each part closes the
 * boxes it opens, innermost first. The style is handed down to the parts that differ between the
 * ISO forms and the host's own. The layout and the offset form only pass through to
 * PutSampleTable, so the same tracks can be written once to measure the box and again with the
 * final offsets.
 */
#include "platform/export/MovieBoxWriter.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "platform/export/SampleTableBoxes.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/UserDataText.h"

namespace lvp {
namespace {

constexpr uint32_t kSelfContained = 1;

struct HandlerRow {
  lv::FourCC type;
  std::string_view name;
};
constexpr HandlerRow kHandlers[] = {
    {lv::handler::kVide, "VideoHandler"},
    {lv::handler::kSoun, "SoundHandler"},
    {lv::handler::kText, "TextHandler"},
    {lv::handler::kSbtl, "TextHandler"},
};

// The host's user-data text items and the 3GPP strings they came from.
struct UserTextRow {
  lv::FourCC host;
  lv::FourCC file;
};
constexpr UserTextRow kUserTexts[] = {
    {0xA9637079, lv::box::kCprt},  // '©cpy'
    {0xA9617574, lv::box::kAuth},  // '©aut'
    {0xA96E616D, lv::box::kTitl},  // '©nam'
    {0xA9646573, lv::box::kDscp},  // '©des'
};

// The component type that the host's own form gives a media's handler reference.
constexpr lv::FourCC kMediaHandlerComponent = lv::MakeFourCC("mhlr");

// The header boxes take version 1, of 64-bit times, only where a time needs it: a file that
// does not need it stays readable by readers of version 0 alone.
bool Fits32(uint64_t value) {
  // 4294967295 still gives version 0, 4294967296 gives version 1.
  return value <= std::numeric_limits<uint32_t>::max();
}

// Flattens the matrix row after row. The loop does not look for the end of `fields`, which must
// have a place for every element of the matrix.
lv::MatrixFields MatrixFieldsOf(const lv::MatrixRecord& matrix) {
  lv::MatrixFields fields{};
  auto field = fields.begin();
  for (const auto& row : matrix.matrix)
    for (lv::Fixed value : row) *field++ = value;
  return fields;
}

// The movie lasts as long as the longest track written.
void PutMovieHeader(lv::ByteWriter& out, const lv::MovieRecord& movie,
                    std::span<const MovieBoxTrack> tracks, uint32_t nextTrackID) {
  // Tracks of 900 and 1500 give 1500; starting from 0 gives a box without tracks the duration 0.
  int64_t duration = 0;
  for (const MovieBoxTrack& t : tracks) duration = std::max(duration, t.track->Duration());
  lv::MovieHeaderBox header;
  header.version = Fits32(uint64_t(duration)) ? 0 : 1;
  header.timeScale = uint32_t(movie.Scale());
  header.duration = uint64_t(duration);
  header.matrix = MatrixFieldsOf(movie.Matrix());
  header.nextTrackID = nextTrackID;
  lv::WriteBox(out, header);
}

void PutTrackHeader(lv::ByteWriter& out, const lv::TrackRecord& track) {
  lv::TrackHeaderBox header;
  header.duration = uint64_t(track.Duration());
  header.version = Fits32(header.duration) ? 0 : 1;
  // A disabled track is written all the same, as part of the movie but without the enabled flag.
  header.flags =
      (track.Enabled() ? lv::TrackHeaderBox::kEnabled : 0) | lv::TrackHeaderBox::kInMovie;
  header.trackID = track.ID();
  header.layer = track.Layer();
  header.volume = track.Volume();
  header.matrix = MatrixFieldsOf(track.Matrix());
  header.width = uint32_t(track.Width());
  header.height = uint32_t(track.Height());
  lv::WriteBox(out, header);
}

void PutEdits(lv::ByteWriter& out, const lv::TrackRecord& track) {
  std::span<const EditSegment> segments = track.Edits().Segments();
  // A track without segments gets no edit box at all, rather than an empty list.
  if (segments.empty()) return;
  lv::EditListBox edits;
  edits.entries.reserve(segments.size());
  bool wide = false;  // a media time of -1 (an empty edit) fits either width
  for (const EditSegment& e : segments) {
    edits.entries.push_back({uint64_t(e.duration), e.mediaTime, e.rate});
    // One version serves the whole list, so a single large value widens every entry. The limits
    // differ because a media time is signed: a duration of 3000000000 fits 32 bits, a media time
    // of 3000000000 does not.
    wide =
        wide || !Fits32(uint64_t(e.duration)) || e.mediaTime > std::numeric_limits<int32_t>::max();
  }
  edits.version = wide ? 1 : 0;
  auto edts = out.Open(lv::box::kEdts);
  lv::WriteBox(out, edits);
  out.Close(edts);
}

// References to tracks that are not written go.
void PutReferences(lv::ByteWriter& out, const lv::TrackRecord& track,
                   std::span<const MovieBoxTrack> written) {
  auto isWritten = [written](uint32_t id) {
    return std::any_of(written.begin(), written.end(),
                       [id](const MovieBoxTrack& t) { return t.track->ID() == id; });
  };
  // The lists are filtered before a box is opened, so that no empty box is written. With tracks 1
  // and 3 written, a reference to {2, 3} becomes {3} and one to {2} loses its type; when no type
  // is left, the 'tref' box goes too.
  std::vector<std::pair<lv::FourCC, std::vector<uint32_t>>> kept;
  for (const auto& [type, ids] : track.References()) {
    std::vector<uint32_t> to;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(to), isWritten);
    if (!to.empty()) kept.emplace_back(type, std::move(to));
  }
  if (kept.empty()) return;
  auto tref = out.Open(lv::box::kTref);
  for (const auto& [type, ids] : kept) {
    auto box = out.Open(type);
    for (uint32_t id : ids) out.Put32(id);
    out.Close(box);
  }
  out.Close(tref);
}

// The host's load settings of a track, when it has any: start time, duration, flags and hints.
void PutLoadSettings(lv::ByteWriter& out, const lv::TrackRecord& track, MovieBoxStyle style) {
  const LoadSettings& load = track.Load();
  // The ISO style never writes this box, and the host's style leaves it out when all four values
  // are 0.
  if (style != MovieBoxStyle::kHost ||
      (load.startTime == 0 && load.duration == 0 && load.flags == 0 && load.hints == 0))
    return;
  auto box = out.Open(lv::box::kLoad);
  out.Put32(uint32_t(load.startTime)).Put32(uint32_t(load.duration));
  out.Put32(uint32_t(load.flags)).Put32(uint32_t(load.hints));
  out.Close(box);
}

void PutMediaHeader(lv::ByteWriter& out, const lv::MediaRecord& media, MovieBoxStyle style) {
  lv::MediaHeaderBox header;
  // This duration counts in the media's own time scale, written beside it, so a media can need
  // version 1 where its track header does not.
  header.duration = uint64_t(media.DecodeDuration());
  header.version = Fits32(header.duration) ? 0 : 1;
  header.timeScale = uint32_t(media.Scale());
  header.language = style == MovieBoxStyle::kHost ? uint16_t(media.Language())
                                                  : PackedLanguageOfHost(media.Language());
  lv::WriteBox(out, header);
}

void PutHandler(lv::ByteWriter& out, lv::FourCC type, MovieBoxStyle style) {
  auto row = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                          [type](const HandlerRow& r) { return r.type == type; });
  // A type without a row gets an empty name, which comes out as a single 0 byte in either style: a
  // length of 0, or a terminator alone.
  std::string_view name = row == std::end(kHandlers) ? "" : row->name;
  lv::HandlerBox handler;
  handler.handlerType = type;
  if (style == MovieBoxStyle::kHost) {
    handler.componentType = kMediaHandlerComponent;
    // "VideoHandler" is written here as the byte 12 and its 12 letters, and in the ISO style as
    // the 12 letters and a 0 byte. A length of one byte limits a name in the table to 255 bytes.
    handler.name.push_back(uint8_t(name.size()));
    handler.name.insert(handler.name.end(), name.begin(), name.end());
  } else {
    handler.name.assign(name.begin(), name.end());
    handler.name.push_back(0);
  }
  lv::WriteBox(out, handler);
}

void PutMediaInformationHeader(lv::ByteWriter& out, lv::FourCC type, MovieBoxStyle style) {
  // Video and sound media take the same header in both styles; the style matters only for the
  // other types, such as text.
  if (type == lv::handler::kVide) return lv::WriteBox(out, lv::VideoMediaHeaderBox{});
  if (type == lv::handler::kSoun) return lv::WriteBox(out, lv::SoundMediaHeaderBox{});
  if (style == MovieBoxStyle::kIso) return lv::WriteBox(out, lv::NullMediaHeaderBox{});
  // The host's generic media header: graphics mode copy, no colour, balance 0.
  auto gmhd = out.Open(lv::box::kGmhd);
  lv::WriteBox(out, lv::GenericMediaInfoBox{});
  out.Close(gmhd);
}

void PutDataInformation(lv::ByteWriter& out) {
  auto dinf = out.Open(lv::box::kDinf);
  auto dref = out.Open(lv::box::kDref);
  // The list has one entry, whose flag says that the samples are in this same file; no location
  // follows it.
  out.PutFullBoxHeader(0, 0).Put32(1);
  auto url = out.Open(lv::box::kUrl);
  out.PutFullBoxHeader(0, kSelfContained);
  out.Close(url);
  out.Close(dref);
  out.Close(dinf);
}

// The user data as the host holds it: items of bytes as they are, items of texts as records of
// {length, language, text}, big-endian, in the order of their languages' addition.
void PutHostUserData(lv::ByteWriter& out, const lv::UserDataRecord& userData) {
  if (userData.Items().empty()) return;
  auto udta = out.Open(lv::box::kUdta);
  for (const UserDataItem& item : userData.Items()) {
    auto box = out.Open(item.type);
    // An item's bytes are written only when it has no texts. Each text takes 4 bytes more than its
    // length, so one of 5 bytes makes a record of 9.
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
  auto udta = out.Open(lv::box::kUdta);
  for (const UserDataItem& item : userData.Items()) {
    auto text = std::find_if(std::begin(kUserTexts), std::end(kUserTexts),
                             [&item](const UserTextRow& r) { return r.host == item.type; });
    // An item without texts is copied under its own type, even a type listed in kUserTexts. Texts
    // of a listed type are converted below, and texts of another type are dropped.
    if (text == std::end(kUserTexts) || item.texts.empty()) {
      if (!item.texts.empty()) continue;  // texts of a kind 3GPP has no string for
      out.PutBoxHeader(item.type, item.data.size()).PutBytes(item.data);
      continue;
    }
    for (const UserDataText& t : item.texts) {
      std::optional<std::string> utf8 = UserDataTextToUtf8(t.language, t.text);
      // A text that cannot be converted is dropped alone; the item's texts in other languages are
      // still written.
      if (!utf8) continue;
      // Each text has a box of its own: an item with texts in two languages gives two boxes of the
      // same type, told apart by their language codes.
      auto box = out.Open(text->file);
      out.PutFullBoxHeader(0, 0).Put16(PackedLanguageOfHost(t.language));
      out.PutBytes(utf8->data(), utf8->size()).Put8(0);
      out.Close(box);
    }
  }
  out.Close(udta);
}

// `index` picks the entry in `tracks` and, through `place`, the track's chunks in the layout, so
// both must list the tracks in the same order. The track must have media, which CheckMovieFile
// sees to by passing over tracks without.
void PutTrack(lv::ByteWriter& out, std::span<const MovieBoxTrack> tracks, uint32_t index,
              const TrackPlacement& place, MovieBoxStyle style) {
  const MovieBoxTrack& entry = tracks[index];
  const lv::TrackRecord& track = *entry.track;
  const lv::MediaRecord& media = *track.Media();
  auto trak = out.Open(lv::box::kTrak);
  PutTrackHeader(out, track);
  PutReferences(out, track, tracks);
  PutEdits(out, track);
  PutLoadSettings(out, track, style);
  auto mdia = out.Open(lv::box::kMdia);
  PutMediaHeader(out, media, style);
  PutHandler(out, media.HandlerType(), style);
  auto minf = out.Open(lv::box::kMinf);
  PutMediaInformationHeader(out, media.HandlerType(), style);
  PutDataInformation(out);
  PutSampleTable(out, media.Samples(), entry.entries, place);
  out.Close(minf);
  out.Close(mdia);
  // These are the track's user data, not the media's, so they are written after 'mdia' is closed.
  PutUserData(out, track.UserData(), style);
  out.Close(trak);
}

}  // namespace

std::vector<uint8_t> WriteMovieBox(const lv::MovieRecord& movie,
                                   std::span<const MovieBoxTrack> tracks, const ChunkLayout& layout,
                                   const OffsetForm& form, MovieBoxStyle style) {
  // One past the greatest ID written, or 1 without tracks: IDs 2 and 7 give 8. Tracks that are not
  // written do not count.
  uint32_t nextID = 1;
  for (const MovieBoxTrack& t : tracks) nextID = std::max(nextID, t.track->ID() + 1);
  lv::ByteWriter out;
  auto moov = out.Open(lv::box::kMoov);
  PutMovieHeader(out, movie, tracks, nextID);
  for (uint32_t i = 0; i < tracks.size(); ++i) PutTrack(out, tracks, i, {&layout, i, &form}, style);
  PutUserData(out, movie.UserData(), style);
  out.Close(moov);
  return out.Take();
}

}  // namespace lvp
