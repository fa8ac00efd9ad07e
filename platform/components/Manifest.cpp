/*
 * Turns a JSON manifest into a Manifest that RegisterManifest can act on, without loading or
 * registering anything. ReadManifest reads the whole text, parses it in place and walks the
 * library, hook, components and MIME lists in that order. The small readers return false for a
 * missing member or a wrong type, and the caller decides whether that is an error or an optional
 * value left out. The first error ends the parse with a message and may leave the Manifest partly
 * filled, so its contents count only after a true result.
 */
#include "platform/components/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace lvp {
namespace {

using rapidjson::Value;

// The whole file; what cannot be read reads as no text, which is no manifest either.
bool ReadText(const std::string& path, std::string& text) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
  if (!file) return false;
  char block[4096];
  while (size_t got = std::fread(block, 1, sizeof block, file.get())) text.append(block, got);
  return true;
}

bool Fail(std::string& message, const std::string& path, const std::string& why) {
  // Always returns false, so a caller can set the message and leave in one statement.
  message = path + ": " + why;
  return false;
}

bool ReadString(const Value& object, const char* key, std::string& out) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString()) return false;
  // Copies the characters out of the parsed text, so the result outlives the document. On failure
  // `out` keeps its value.
  out = it->value.GetString();
  return true;
}

bool ReadCode(const Value& object, const char* key, lv::FourCC& out) {
  std::string text;
  return ReadString(object, key, text) && ParseFourCC(text, out);
}

bool ReadInt(const Value& object, const char* key, int64_t& out) {
  auto it = object.FindMember(key);
  // Accepts only whole numbers that fit 64 bits; 1.5 or a quoted "1" counts as absent. Narrower
  // limits are the caller's to check.
  if (it == object.MemberEnd() || !it->value.IsInt64()) return false;
  out = it->value.GetInt64();
  return true;
}

bool ReadComponent(const Value& v, ManifestComponent& c) {
  int64_t version = 0, mime = 0, flags = 0;
  if (!v.IsObject() || !ReadString(v, "name", c.name) || !ReadString(v, "entry", c.entry) ||
      !ReadCode(v, "type", c.description.componentType) ||
      !ReadCode(v, "subtype", c.description.componentSubType) ||
      !ReadCode(v, "manufacturer", c.description.componentManufacturer) ||
      !ReadInt(v, "version", version))
    return false;
  // Flags and the MIME id are optional: when absent, the defaults in ManifestComponent stand, and
  // a MIME id of 0 means none. An id that is present but outside 16 bits, such as 40000, rejects
  // the component.
  if (ReadInt(v, "flags", flags)) c.description.componentFlags = uint32_t(flags);
  if (ReadInt(v, "mime", mime)) {
    if (mime < INT16_MIN || mime > INT16_MAX) return false;
    c.mimeResource = int16_t(mime);
  }
  c.version = int32_t(version);
  return true;
}

bool ReadMimeList(const Value& v, int16_t& id, std::vector<MimeEntry>& entries) {
  int64_t number = 0;
  auto types = v.FindMember("types");
  if (!v.IsObject() || !ReadInt(v, "id", number) || number < INT16_MIN || number > INT16_MAX ||
      types == v.MemberEnd() || !types->value.IsArray())
    return false;
  id = int16_t(number);
  // One malformed type or extension rejects the whole list; empty arrays are accepted.
  for (const Value& t : types->value.GetArray()) {
    MimeEntry entry;
    auto exts = t.IsObject() ? t.FindMember("extensions") : t.MemberEnd();
    if (!t.IsObject() || !ReadString(t, "type", entry.mimeType) || exts == t.MemberEnd() ||
        !exts->value.IsArray())
      return false;
    for (const Value& e : exts->value.GetArray()) {
      if (!e.IsString()) return false;
      entry.extensions.emplace_back(e.GetString());
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

bool ParseFourCC(const std::string& text, lv::FourCC& code) {
  if (text.size() != 4) return false;
  code = 0;
  // Packs the first character into the highest byte: "mime" grows from 0x6D through 0x6D69 and
  // 0x6D696D to 0x6D696D65. Reading as unsigned char stops bytes from 0x80 up from being
  // sign-extended over the earlier ones. The length test counts bytes, so an accented letter in
  // UTF-8 takes two of the four.
  for (unsigned char c : text) code = code << 8 | c;
  return true;
}

bool ReadManifest(const std::string& path, Manifest& manifest, std::string& message) {
  std::string text;
  if (!ReadText(path, text)) return Fail(message, path, "the manifest cannot be opened");
  // Parsed in place: the strings stay in the text, which outlives the document.
  rapidjson::Document doc;
  doc.ParseInsitu(text.data());
  if (doc.HasParseError())
    return Fail(message, path,
                std::string("the manifest is not valid JSON: ") +
                    rapidjson::GetParseError_En(doc.GetParseError()));
  if (!doc.IsObject() || !ReadString(doc, "library", manifest.library))
    return Fail(message, path, "the manifest names no library");
  // A library "../lib/x.so" in "/opt/plug/lvimporters.manifest" becomes "/opt/lib/x.so"; an
  // absolute library path replaces the folder. The step works on the text alone and does not look
  // at the disk.
  manifest.library =
      (std::filesystem::path(path).parent_path() / manifest.library).lexically_normal().string();
  // The result is ignored because the hook is optional; without one the string stays empty.
  ReadString(doc, "startupHook", manifest.startupHook);
  auto components = doc.FindMember("components");
  if (components == doc.MemberEnd() || !components->value.IsArray())
    return Fail(message, path, "the manifest lists no components");
  for (const Value& v : components->value.GetArray()) {
    ManifestComponent c;
    if (!ReadComponent(v, c))
      return Fail(message, path,
                  "a component needs name, entry, type, subtype, manufacturer (four characters "
                  "each) and version");
    manifest.components.push_back(std::move(c));
  }
  if (auto mime = doc.FindMember("mime"); mime != doc.MemberEnd()) {
    if (!mime->value.IsArray()) return Fail(message, path, "\"mime\" must be a list");
    for (const Value& v : mime->value.GetArray()) {
      int16_t id = 0;
      std::vector<MimeEntry> entries;
      if (!ReadMimeList(v, id, entries))
        return Fail(message, path, "a MIME list needs an id and types with extensions");
      manifest.mimeResources.emplace_back(id, std::move(entries));
    }
  }
  return true;
}

}  // namespace lvp
