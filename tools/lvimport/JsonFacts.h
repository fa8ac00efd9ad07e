// The JSON of the decoded facts: a track's codec object and a user-data item's values, written
// with the printer's RapidJSON writer. Every text here is UTF-8 by construction.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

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

// {"name", "profile", "level", "width", "height", "frameRate", "sampleRate", "channels",
// "bitRate"}, each but the name only when the stream says it.
template <class Writer>
void Codec(Writer& json, const StreamFacts& stream) {
  const lvp::CodecFacts& c = stream.codec;
  json.StartObject();
  Key(json, "name");
  Text(json, c.name);
  Optional(json, "profile", c.profile);
  Optional(json, "level", c.level);
  Optional(json, "width", c.width);
  Optional(json, "height", c.height);
  Optional(json, "frameRate", stream.frameRate);
  Optional(json, "sampleRate", c.sampleRate);
  Optional(json, "channels", c.channels);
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
