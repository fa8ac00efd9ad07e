/*
 * Writes a movie's timeline picture to disk and decides whether the output arguments ask for one.
 * The source file is scanned for its fragment boxes first, since their offsets go into the layout
 * together with the source's bare file name.
 */
#include "tools/lvimport/TimelineFile.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "platform/export/WholeFile.h"
#include "tools/lvimport/TimelineSvg.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

std::string Lowered(std::string text) {
  for (char& c : text) c = char(std::tolower(uint8_t(c)));
  return text;
}

}  // namespace

bool WritesTimeline(const std::string& path, const std::string& format) {
  // A format that was given decides alone; the extension counts only without one.
  if (!format.empty()) return Lowered(format) == "svg";
  return Lowered(std::filesystem::path(path).extension().string()) == ".svg";
}

std::vector<uint64_t> FragmentOffsets(const std::string& file) {
  std::vector<uint64_t> offsets;
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  uint64_t size = std::filesystem::file_size(file, error);
  if (!in || error) return offsets;
  uint64_t at = 0;
  std::array<uint8_t, lv::kLargeBoxHeaderSize> bytes{};
  while (at + lv::kBoxHeaderSize <= size) {
    // Near the end fewer bytes remain than the largest header takes, and asking for more would
    // fail the read and lose a short last box.
    auto length = std::streamsize(std::min<uint64_t>(bytes.size(), size - at));
    if (!in.seekg(std::streamoff(at)) || !in.read(reinterpret_cast<char*>(bytes.data()), length))
      break;
    lv::BoxHeader header;
    if (lv::DecodeBoxHeader({bytes.data(), size_t(length)}, lv::kIsoBoxes, header) !=
        lv::ParseReason::kNone)
      break;
    if (header.type == lv::box::kMoof) offsets.push_back(at);
    // Compared by subtraction, as at + header.size could wrap for a huge 64-bit size.
    if (header.toEnd || header.size > size - at) break;
    at += header.size;
  }
  return offsets;
}

lv::OSErr WriteTimeline(const lv::MovieRecord& movie, const std::string& source,
                        const std::string& path, bool replace) {
  std::vector<uint64_t> offsets = FragmentOffsets(source);
  std::string svg =
      MovieTimelineSvg(movie, {std::filesystem::path(source).filename().string(), offsets});
  return lvp::WriteWholeFile(path, replace,
                             {reinterpret_cast<const uint8_t*>(svg.data()), svg.size()});
}

}  // namespace lvimport
