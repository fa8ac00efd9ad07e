// The header boxes of a movie box (ISO/IEC 14496-12 8.2 to 8.6), each defined once: its fields
// in file order for reading, writing and finding a field. Versions 0 and 1 differ in the width
// of their times; a version a box does not know takes the layout of version 0 (IsKnownVersion
// tells a reader that refuses it).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/BoxFields.h"
#include "base/FourCCs.h"

namespace lv {

// The 3 by 3 matrix of a movie or a track, row by row: a b u, c d v, x y w (16.16 but u, v and w
// in 2.30).
using MatrixFields = std::array<int32_t, 9>;
constexpr MatrixFields kIdentityMatrixFields = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};

struct MovieHeaderBox {
  static constexpr FourCC kType = box::kMvhd;
  static constexpr uint8_t kLastVersion = 1;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint64_t creationTime = 0;
  uint64_t modificationTime = 0;
  uint32_t timeScale = 0;
  uint64_t duration = 0;
  int32_t rate = 0x10000;  // 16.16
  int16_t volume = 0x100;  // 8.8
  std::array<uint8_t, 10> reserved{};
  MatrixFields matrix = kIdentityMatrixFields;
  // Zero in the standard forms; the host keeps its preview, poster, selection and current times.
  std::array<uint32_t, 6> hostTimes{};
  uint32_t nextTrackID = 0;

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    bool wide = box.version == 1;
    io.Time(wide, box.creationTime);
    io.Time(wide, box.modificationTime);
    io(box.timeScale);
    io.Time(wide, box.duration);
    io(box.rate);
    io(box.volume);
    io(box.reserved);
    io(box.matrix);
    io(box.hostTimes);
    io(box.nextTrackID);
  }
};

struct TrackHeaderBox {
  static constexpr FourCC kType = box::kTkhd;
  static constexpr uint8_t kLastVersion = 1;
  static constexpr uint32_t kEnabled = 0x1;    // the track plays
  static constexpr uint32_t kInMovie = 0x2;    // and is part of the presentation
  static constexpr uint32_t kInPreview = 0x4;  // the host's preview and poster follow
  static constexpr uint32_t kInPoster = 0x8;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint64_t creationTime = 0;
  uint64_t modificationTime = 0;
  uint32_t trackID = 0;
  uint32_t reserved1 = 0;
  uint64_t duration = 0;
  std::array<uint32_t, 2> reserved2{};
  int16_t layer = 0;
  int16_t alternateGroup = 0;
  int16_t volume = 0;  // 8.8
  uint16_t reserved3 = 0;
  MatrixFields matrix = kIdentityMatrixFields;
  uint32_t width = 0;  // 16.16
  uint32_t height = 0;

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    bool wide = box.version == 1;
    io.Time(wide, box.creationTime);
    io.Time(wide, box.modificationTime);
    io(box.trackID);
    io(box.reserved1);
    io.Time(wide, box.duration);
    io(box.reserved2);
    io(box.layer);
    io(box.alternateGroup);
    io(box.volume);
    io(box.reserved3);
    io(box.matrix);
    io(box.width);
    io(box.height);
  }
};

struct MediaHeaderBox {
  static constexpr FourCC kType = box::kMdhd;
  static constexpr uint8_t kLastVersion = 1;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint64_t creationTime = 0;
  uint64_t modificationTime = 0;
  uint32_t timeScale = 0;
  uint64_t duration = 0;
  uint16_t language = 0;  // packed ISO 639-2/T in the standard forms, the host's code in its own
  uint16_t quality = 0;   // pre_defined in the standard forms

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    bool wide = box.version == 1;
    io.Time(wide, box.creationTime);
    io.Time(wide, box.modificationTime);
    io(box.timeScale);
    io.Time(wide, box.duration);
    io(box.language);
    io(box.quality);
  }
};

// The handler reference. The standard forms leave the component type and the three words
// after the handler type zero and end the name with a zero byte; the host's own form names its
// component type ('mhlr', 'dhlr') and gives the name a length byte first.
struct HandlerBox {
  static constexpr FourCC kType = box::kHdlr;
  static constexpr uint8_t kLastVersion = 0;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint32_t componentType = 0;
  uint32_t handlerType = 0;
  uint32_t componentManufacturer = 0;
  uint32_t componentFlags = 0;
  uint32_t componentFlagsMask = 0;
  std::vector<uint8_t> name;  // as stored

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    io(box.componentType);
    io(box.handlerType);
    io(box.componentManufacturer);
    io(box.componentFlags);
    io(box.componentFlagsMask);
    io.Rest(box.name);
  }
};

struct EditListEntry {
  uint64_t segmentDuration = 0;  // movie time scale
  int64_t mediaTime = 0;         // -1 for an empty edit
  int32_t mediaRate = 0x10000;   // 16.16

  bool operator==(const EditListEntry&) const = default;
};

struct EditListBox {
  static constexpr FourCC kType = box::kElst;
  static constexpr uint8_t kLastVersion = 1;
  uint8_t version = 0;
  uint32_t flags = 0;
  std::vector<EditListEntry> entries;

  static constexpr size_t EntrySize(uint8_t version) { return version == 1 ? 20 : 12; }

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    bool wide = box.version == 1;
    uint32_t count = uint32_t(box.entries.size());
    io.Count(count, EntrySize(box.version));
    if constexpr (!std::is_const_v<Self>) {
      if (io.Ok()) box.entries.resize(count);
    }
    for (auto& entry : box.entries) {
      io.Time(wide, entry.segmentDuration);
      io.Time(wide, entry.mediaTime);
      io(entry.mediaRate);
    }
  }
};

struct VideoMediaHeaderBox {
  static constexpr FourCC kType = box::kVmhd;
  static constexpr uint8_t kLastVersion = 0;
  static constexpr uint32_t kNoLeanAhead = 0x1;  // the flag the standard sets
  uint8_t version = 0;
  uint32_t flags = kNoLeanAhead;
  uint16_t graphicsMode = 0;
  std::array<uint16_t, 3> opColor{};

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    io(box.graphicsMode);
    io(box.opColor);
  }
};

struct SoundMediaHeaderBox {
  static constexpr FourCC kType = box::kSmhd;
  static constexpr uint8_t kLastVersion = 0;
  uint8_t version = 0;
  uint32_t flags = 0;
  int16_t balance = 0;  // 8.8
  uint16_t reserved = 0;

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    io(box.balance);
    io(box.reserved);
  }
};

struct NullMediaHeaderBox {
  static constexpr FourCC kType = box::kNmhd;
  static constexpr uint8_t kLastVersion = 0;
  uint8_t version = 0;
  uint32_t flags = 0;

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
  }
};

// The host's generic media information, inside its generic media header.
struct GenericMediaInfoBox {
  static constexpr FourCC kType = box::kGmin;
  static constexpr uint8_t kLastVersion = 0;
  static constexpr uint16_t kGraphicsCopy = 0x40;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint16_t graphicsMode = kGraphicsCopy;
  std::array<uint16_t, 3> opColor{};
  int16_t balance = 0;
  uint16_t reserved = 0;

  template <class Io, class Self>
  static void Fields(Io& io, Self& box) {
    io.Full(box.version, box.flags);
    io(box.graphicsMode);
    io(box.opColor);
    io(box.balance);
    io(box.reserved);
  }
};

template <class BoxFields>
bool IsKnownVersion(const BoxFields& box) {
  return box.version <= BoxFields::kLastVersion;
}

}  // namespace lv
