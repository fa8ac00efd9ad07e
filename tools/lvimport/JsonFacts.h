// The JSON of the decoded facts: a track's codec object and a user-data item's values, written
// with the printer's RapidJSON writer. Every text here is UTF-8 by construction.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <variant>

#include "base/FourCCs.h"
#include "tools/lvimport/FactText.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvimport::json_facts {

template <class Writer>
void Key(Writer& json, std::string_view key) {
  json.Key(key.data(), unsigned(key.size()));
}

template <class Writer>
void Text(Writer& json, std::string_view text) {
  json.String(text.data(), unsigned(text.size()));
}

template <class Writer, class T>
void Optional(Writer& json, std::string_view key, const std::optional<T>& value) {
  if (!value) return;
  Key(json, key);
  if constexpr (std::is_same_v<T, std::string>)
    Text(json, *value);
  else if constexpr (std::is_same_v<T, double>)
    json.Double(*value);
  else
    json.Uint64(*value);
}

// The formats of the 3GPP family that the codec object described before the host read its own
// form. The JSON is an interface: their objects keep the keys they had then, and the keys that
// came with the host's form are written for every other format.
inline constexpr lv::FourCC kFormatsOfTheFirstKeys[] = {
    lv::format::kH263, lv::format::kS263, lv::format::kMp4v, lv::format::kAvc1,
    lv::format::kAvc3, lv::format::kHvc1, lv::format::kHev1, lv::format::kSamr,
    lv::format::kSawb, lv::format::kMp4a, lv::format::kSqcp, lv::format::kQclp,
    lv::format::kSevc, lv::format::kSsmv, lv::format::kOpus, lv::format::kTx3g,
};

inline bool HasTheFirstKeysOnly(lv::FourCC format) {
  return std::find(std::begin(kFormatsOfTheFirstKeys), std::end(kFormatsOfTheFirstKeys), format) !=
         std::end(kFormatsOfTheFirstKeys);
}

// {"name", "id", "profile", "level", "width", "height", "depth", "frameRate", "startTimecode",
// "sampleRate", "channels", "bitsPerSample", "description", "bitRate"}, each but the name only
// when the stream says it; "id", "depth", "startTimecode", "bitsPerSample" and "description"
// (uncompressed sound in words) not for the formats of the first keys.
template <class Writer>
void Codec(Writer& json, const StreamFacts& stream) {
  const lvp::CodecFacts& c = stream.codec;
  bool later = !HasTheFirstKeysOnly(stream.format);
  auto optionalLater = [&json, later](std::string_view key, const auto& value) {
    if (later) Optional(json, key, value);
  };
  json.StartObject();
  Key(json, "name");
  Text(json, c.name);
  optionalLater("id", c.id);
  Optional(json, "profile", c.profile);
  Optional(json, "level", c.level);
  Optional(json, "width", c.width);
  Optional(json, "height", c.height);
  optionalLater("depth", c.depth);
  Optional(json, "frameRate", stream.frameRate);
  optionalLater("startTimecode", stream.startTimecode);
  Optional(json, "sampleRate", c.sampleRate);
  Optional(json, "channels", c.channels);
  optionalLater("bitsPerSample", c.bitsPerSample);
  optionalLater("description", UncompressedSoundText(c));
  Optional(json, "bitRate", stream.bitRate);
  json.EndObject();
}

// An object of the values by name.
template <class Writer>
void Values(Writer& json, const std::vector<UserDataValue>& values) {
  json.StartObject();
  for (const UserDataValue& v : values) {
    Key(json, v.name);
    std::visit(
        [&json](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) {
            Text(json, value);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            json.Int64(value);
          } else if constexpr (std::is_same_v<T, double>) {
            json.Double(value);
          } else {
            json.StartArray();
            for (const std::string& t : value) Text(json, t);
            json.EndArray();
          }
        },
        v.value);
  }
  json.EndObject();
}

}  // namespace lvimport::json_facts
