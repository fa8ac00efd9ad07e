// Boxes of the real media files in ../shared/media, read in place.
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteCursor.h"
#include "tests/support/BoxBuilder.h"

namespace lvtest {

// None when the shared media are absent.
inline std::optional<Bytes> SharedMediaFile(const std::string& name) {
  std::ifstream in(std::string(LV_SHARED_MEDIA_DIR) + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Where the children of a box begin within its payload: after the entry count of 'stsd' and
// the fixed part of the sample entries.
inline size_t ChildrenStart(const std::string& type) {
  if (type == "stsd") return 8;
  if (type == "avc1") return 78;
  if (type == "mp4a") return 28;
  return 0;
}

// The payload of the first box along the path of types below the bytes: the first of the
// boxes of each type that leads on to the rest of the path.
inline std::optional<Bytes> BoxPayload(lv::ByteCursor level, const std::vector<std::string>& path,
                                       size_t depth = 0) {
  while (!level.AtEnd()) {
    uint32_t size = 0;
    char type[4];
    lv::ByteCursor payload;
    if (!level.Read32(size) || !level.ReadBytes(type, 4) || size < 8 ||
        !level.Sub(size - 8, payload))
      return std::nullopt;
    if (std::string(type, 4) != path[depth]) continue;
    if (depth + 1 == path.size()) return Bytes(payload.Current(), payload.Current() + size - 8);
    if (!payload.Skip(ChildrenStart(path[depth]))) continue;
    lv::ByteCursor children(payload.Current(), payload.Remaining());
    if (std::optional<Bytes> found = BoxPayload(children, path, depth + 1)) return found;
  }
  return std::nullopt;
}

inline std::optional<Bytes> BoxPayload(const Bytes& file, const std::vector<std::string>& path) {
  return BoxPayload(lv::ByteCursor(file.data(), file.size()), path);
}

inline const std::vector<std::string> kVideoEntryPath = {"moov", "trak", "mdia", "minf",
                                                         "stbl", "stsd", "avc1"};

inline std::optional<Bytes> AvcConfigurationOf(const std::string& name) {
  std::optional<Bytes> file = SharedMediaFile(name);
  if (!file) return std::nullopt;
  std::vector<std::string> path = kVideoEntryPath;
  path.push_back("avcC");
  return BoxPayload(*file, path);
}

}  // namespace lvtest
