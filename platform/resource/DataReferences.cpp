/*
 * Turns the entries of a data reference box into the references a media's samples are read from.
 * For an entry that is not self-contained, it takes the text up to the first zero byte, works out
 * whether that names a local file, and compares the path with the given reference's own. A match
 * collapses to the given reference, while another file or a location that is not local marks the
 * result as outside. References are pushed in entry order, so their positions match the entries.
 */
#include "platform/resource/DataReferences.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/BoxFields.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"

namespace lvp::resource {
namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

// ISO/IEC 14496-12: the media data are in the same file as the movie.
constexpr uint32_t kSelfContained = 0x1;
constexpr size_t kSmallestEntry = 12;  // header, version and flags

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RFC 3986 percent-encoding undone; a '%' without two hex digits stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two more characters: in "a%4" the '%' at index 1 fails 1 + 2 < 3, so it is
    // copied and nothing past the end is read.
    bool escape = text[i] == '%' && i + 2 < text.size();
    int high = escape ? HexDigit(text[i + 1]) : -1;
    int low = escape ? HexDigit(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      out += text[i];
      continue;
    }
    out += char(high * 16 + low);
    i += 2;
  }
  return out;
}

// The local path a location names, or none for a location that is not a local file.
std::optional<std::string> LocalPath(lv::FourCC type, std::string_view location) {
  if (location.empty()) return std::nullopt;
  // Taken as a plain path without percent-decoding, so a '%' in the file name survives.
  if (type == "alis"_4cc) return std::string(location);
  if (type != lv::box::kUrl) return std::nullopt;
  constexpr std::string_view kFileScheme = "file://";
  if (location.starts_with(kFileScheme)) {
    std::string_view rest = location.substr(kFileScheme.size());
    // The host name goes but its slash stays: "localhost/a.mov" becomes "/a.mov".
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/')) return std::nullopt;  // a file on another host
    return PercentDecoded(rest);
  }
  // Without "://" the text counts as a path, perhaps a relative one: "my%20clip.mov" gives "my
  // clip.mov".
  if (location.find("://") != std::string_view::npos) return std::nullopt;
  return PercentDecoded(location);
}

// The reference one entry resolves to; `outside` is set when it is not the given one.
lvp::DataReference Resolve(lv::FourCC type, lv::ByteCursor body, uint32_t flags,
                           const lvp::DataReference& given, bool& outside) {
  if (flags & kSelfContained) return given;
  std::span<const uint8_t> bytes(body.Current(), body.Remaining());
  auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  std::string_view location(reinterpret_cast<const char*>(bytes.data()),
                            size_t(end - bytes.begin()));
  std::optional<std::string> path = LocalPath(type, location);
  std::optional<std::string> givenPath = given.AliasPath();
  // Set ahead of the early return below; a match with the given file takes it back.
  outside = true;
  if (!path || (fs::path(*path).is_relative() && !givenPath))
    return {type, {bytes.begin(), bytes.end()}};
  // With /a/b/movie.mov given, "../c/clip.mov" joins to /a/b/../c/clip.mov and normalises to
  // /a/c/clip.mov. Both sides are normalised as text, without asking the file system, so two
  // spellings of one path compare equal but a symbolic link does not match its target.
  fs::path named =
      fs::path(*path).is_relative() ? fs::path(*givenPath).parent_path() / *path : fs::path(*path);
  named = named.lexically_normal();
  if (givenPath && named == fs::path(*givenPath).lexically_normal()) {
    outside = false;
    return given;
  }
  std::string text = named.string();
  lvp::DataReference alias{"alis"_4cc, {text.begin(), text.end()}};
  // The range copied from the string leaves out its terminator, so it is added here.
  alias.bytes.push_back(0);
  return alias;
}

}  // namespace

lv::OSErr ResolveDataReferences(const std::optional<ResourceBox>& dref,
                                const lvp::DataReference& given, ResolvedReferences& resolved) {
  resolved = {};
  uint32_t count = 0;
  if (dref) {
    uint8_t version = 0;
    if (lv::OSErr error = ReadEntryCount(*dref, kSmallestEntry, Versions::kAny, version, count))
      return error;
    // The count has been checked against the box by now, so a huge count in a small box fails
    // before memory is reserved for it.
    resolved.references.reserve(count);
    lv::OSErr error = ForEachEntry(*dref, count, kSmallestEntry, [&](const ResourceBox& entry) {
      lv::FieldReader io(entry.payload);
      uint8_t entryVersion = 0;
      uint32_t entryFlags = 0;
      io.Full(entryVersion, entryFlags);  // one layout whatever the version
      if (!io.Ok()) return RefuseFields(entry, io.Failure());
      lv::ByteCursor location = entry.payload;
      (void)location.Skip(lv::kFullBoxHeaderSize);  // read above
      bool outside = false;
      resolved.references.push_back(Resolve(entry.type, location, entryFlags, given, outside));
      resolved.outside = resolved.outside || outside;
      return lv::kNoErr;
    });
    if (error) return error;
  }
  if (count == 0) resolved.references.push_back(given);
  return lv::kNoErr;
}

}  // namespace lvp::resource
