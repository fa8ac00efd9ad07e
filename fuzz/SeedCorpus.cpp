// Writes the seed corpus of one fuzz target: from each file given, the part that the target
// reads (the whole file, its movie box, the host's resource made of it, its movie fragments,
// its descriptors, their visual configurations, documents; for the host's movie files, also the
// file with its movie box compressed), each seed once.
//   lv_fuzz_seeds TARGET FOLDER FILE...
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "import3gpp/TopLevelScan.h"
#include "translate/EsDescriptor.h"
#include "translate/MovieRewriter.h"

namespace {

using namespace lv::fourcc_literals;
using lvfuzz::Bytes;
using Seeds = std::vector<Bytes>;
using File = std::span<const uint8_t>;

constexpr uint8_t kMpeg4VisualObjectType = 0x20;
// Bounds the text alone: with the direction byte in front, a text seed holds at most 4097 bytes.
constexpr size_t kLongestText = 4096;

// The length is tested first, so the comparison never reads past a file shorter than the prefix.
bool StartsWith(File file, std::string_view prefix) {
  return file.size() >= prefix.size() &&
         std::memcmp(file.data(), prefix.data(), prefix.size()) == 0;
}

// The view carries its length, so zero bytes in a binary file do not end the search.
bool Holds(File file, std::string_view text) {
  std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
  return all.find(text) != std::string_view::npos;
}

// Keeps file order. The boxes' bytes are views, not copies, so what is cut from them must be
// copied into a seed while the file's bytes are still held.
std::vector<lvfuzz::TopBox> BoxesOfType(File file, lv::FourCC type) {
  std::vector<lvfuzz::TopBox> found;
  for (const lvfuzz::TopBox& box : lvfuzz::TopLevelBoxes(file))
    if (box.type == type) found.push_back(box);
  return found;
}

bool IsMovieFile(File file) {
  return !BoxesOfType(file, "moov"_4cc).empty();
}

void WholeMovieFile(File file, Seeds& seeds) {
  if (IsMovieFile(file)) seeds.emplace_back(file.begin(), file.end());
}

// Most significant byte first, as box fields are stored: 0x00000102 is appended as 00 00 01 02.
void PutBig32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The size field counts its own 8 header bytes, so a 4-byte payload gives 12. `type` must have
// exactly four characters for that sum to hold.
void PutBox(Bytes& out, std::string_view type, const Bytes& payload) {
  PutBig32(out, uint32_t(8 + payload.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), payload.begin(), payload.end());
}

// The file with its last box, a movie box, compressed as the host's form allows ('cmov' with
// 'dcom' zlib and 'cmvd'); the samples stay where they are.
void CompressedMovieFile(File file, Seeds& seeds) {
  std::vector<lvfuzz::TopBox> boxes = lvfuzz::TopLevelBoxes(file);
  // Sample offsets in a movie box count from the start of the file. Only when the movie box is
  // last can its length change without moving anything they point to.
  if (boxes.empty() || boxes.back().type != "moov"_4cc) return;
  File moov = boxes.back().bytes;
  // On entry to compress2 this is the room available, on return the length used. The bound makes
  // the room sufficient for any input, and the resize then drops the unused tail.
  uLongf packedSize = compressBound(uLong(moov.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, moov.data(), uLong(moov.size()), 9) != Z_OK) return;
  packed.resize(packedSize);
  Bytes cmvd, dcom{'z', 'l', 'i', 'b'}, cmov, payload;
  // The unpacked size comes before the zlib stream, so a reader knows how much room to make. For N
  // packed bytes the boxes nest as 'cmvd' 12+N, 'dcom' 12, 'cmov' 32+N, 'moov' 40+N.
  PutBig32(cmvd, uint32_t(moov.size()));
  cmvd.insert(cmvd.end(), packed.begin(), packed.end());
  PutBox(cmov, "dcom", dcom);
  PutBox(cmov, "cmvd", cmvd);
  PutBox(payload, "cmov", cmov);
  Bytes seed(file.begin(), file.end() - std::ptrdiff_t(moov.size()));
  PutBox(seed, "moov", payload);
  seeds.push_back(std::move(seed));
}

void HostMovieFile(File file, Seeds& seeds) {
  if (!IsMovieFile(file)) return;
  WholeMovieFile(file, seeds);
  // Twelve bytes cover the size, the type and the major brand of a leading 'ftyp' box, so a file
  // that lists this brand only as a compatible one gets no compressed seed. The minimum keeps
  // first() within a shorter file.
  if (Holds(file.first(std::min<size_t>(file.size(), 12)), "ftypqt  "))
    CompressedMovieFile(file, seeds);
}

void MovieBox(File file, Seeds& seeds) {
  for (const lvfuzz::TopBox& box : BoxesOfType(file, "moov"_4cc))
    seeds.emplace_back(box.bytes.begin(), box.bytes.end());
}

void MovieResource(File file, Seeds& seeds) {
  for (const lvfuzz::TopBox& box : BoxesOfType(file, "moov"_4cc)) {
    lv::Handle h = lvfuzz::HandleOf(box.bytes).release();
    // The translator takes the handle's address and may change it, so ownership is released before
    // the call and taken up again from `h` after it, ahead of the error test: a failed translation
    // frees its handle too.
    lv::OSErr error = lv::TranslateMovieResource(&h, nullptr, "3gp6"_4cc);
    lv::UniqueHandle resource(h);
    if (error) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*resource);
    seeds.emplace_back(bytes, bytes + lv::HostHandleLength(resource.get()));
  }
  lvfuzz::ForgetNotices();
}

void MovieFragments(File file, Seeds& seeds) {
  for (const lvfuzz::TopBox& box : BoxesOfType(file, "moof"_4cc))
    seeds.emplace_back(box.bytes.begin(), box.bytes.end());
}

// The payloads (after version and flags) of the 'esds' boxes anywhere in the file.
std::vector<File> DescriptorPayloads(File file) {
  // Searches byte by byte instead of walking the box tree, so it does not matter how deeply an
  // 'esds' lies. The search begins at 4 because the size field stands before the type. With the
  // type at 104 and a size of 50, the box starts at 100 and its payload is the 38 bytes from 112.
  std::vector<File> payloads;
  constexpr size_t kHeader = 12;
  for (size_t at = 4; at + 4 <= file.size(); ++at) {
    if (std::memcmp(file.data() + at, "esds", 4) != 0) continue;
    size_t start = at - 4;
    uint32_t size = uint32_t(file[start]) << 24 | uint32_t(file[start + 1]) << 16 |
                    uint32_t(file[start + 2]) << 8 | file[start + 3];
    // Demands at least one payload byte and a box that ends within the file, which keeps the
    // subspan in range.
    if (size > kHeader && size <= file.size() - start)
      payloads.push_back(file.subspan(start + kHeader, size - kHeader));
  }
  return payloads;
}

void Descriptors(File file, Seeds& seeds) {
  for (File payload : DescriptorPayloads(file)) seeds.emplace_back(payload.begin(), payload.end());
}

void VisualConfigurations(File file, Seeds& seeds) {
  for (File payload : DescriptorPayloads(file)) {
    lv::EsInfo info;
    if (lv::ParseEsDescriptor(lv::ByteCursor(payload), &info) != 0) continue;
    // Descriptors of other streams, such as audio, parse as well but carry no visual
    // configuration.
    if (info.objectType != kMpeg4VisualObjectType) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*info.decoderInfo);
    seeds.emplace_back(bytes, bytes + lv::HostHandleLength(info.decoderInfo.get()));
  }
}

void AmrFile(File file, Seeds& seeds) {
  // The newline belongs to the match: a wideband file has "-WB" at that place and is passed over.
  if (StartsWith(file, "#!AMR\n")) seeds.emplace_back(file.begin(), file.end());
}

void TeXmlDocument(File file, Seeds& seeds) {
  if (StartsWith(file, "<?xml") && Holds(file, "text3GTrack"))
    seeds.emplace_back(file.begin(), file.end());
}

// TSML documents: files of their own, and the documents of movie files' TSML uuid boxes.
std::vector<File> TsmlDocuments(File file) {
  if (!IsMovieFile(file))
    return Holds(file, "<tsml") ? std::vector<File>{file} : std::vector<File>{};
  std::vector<File> documents;
  constexpr size_t kDocumentOffset = 28;  // header, extended type, 4 more bytes
  // The length test comes first: it keeps the identifier comparison inside the box and leaves at
  // least one byte of document.
  for (const lvfuzz::TopBox& box : BoxesOfType(file, "uuid"_4cc))
    if (box.bytes.size() > kDocumentOffset &&
        std::memcmp(box.bytes.data() + 8, lv::kTsmlUuid.data(), lv::kTsmlUuid.size()) == 0)
      documents.push_back(box.bytes.subspan(kDocumentOffset));
  return documents;
}

void TsmlDocument(File file, Seeds& seeds) {
  for (File document : TsmlDocuments(file)) seeds.emplace_back(document.begin(), document.end());
}

// A document's text behind each of the four direction bytes of the conversion target.
void EncodedText(File file, Seeds& seeds) {
  std::vector<File> texts = TsmlDocuments(file);
  if (StartsWith(file, "<?xml") && Holds(file, "text3GTrack")) texts.push_back(file);
  // Each text goes out under all four directions whatever its real encoding, so the converter also
  // meets text that is wrong for its source encoding. Only the loop's own view is shortened.
  for (File text : texts) {
    text = text.first(std::min(text.size(), kLongestText));
    for (uint8_t direction = 0; direction < 4; ++direction) {
      // Braces make a vector of one element; parentheses would make one of `direction` zero bytes.
      Bytes seed{direction};
      seed.insert(seed.end(), text.begin(), text.end());
      seeds.push_back(std::move(seed));
    }
  }
}

struct SeedRule {
  const char* target;
  void (*cut)(File file, Seeds& seeds);
};
// The first column is what the command line must give, letter for letter. Targets that read the
// same kind of input share a function.
constexpr SeedRule kRules[] = {
    {"import3gpp", WholeMovieFile},
    {"movie_file", HostMovieFile},
    {"export", WholeMovieFile},
    {"translate", MovieBox},
    {"build_movie", MovieResource},
    {"fragments", MovieFragments},
    {"es_descriptor", Descriptors},
    {"visual_header", VisualConfigurations},
    {"amr", AmrFile},
    {"texml", TeXmlDocument},
    {"subtitles", TeXmlDocument},
    {"tsml", TsmlDocument},
    {"text_encoding", EncodedText},
};

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The name depends on the bytes alone, so equal seeds from different files meet under one name and
// a repeated run writes the same files again. Sixteen hex digits and the terminator fit the
// buffer.
std::string NameOf(const Bytes& seed) {
  uint64_t hash = 14695981039346656037u;
  for (uint8_t b : seed) hash = (hash ^ b) * 1099511628211u;
  char name[24];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER FILE...\n", argv[0]);
    return 2;
  }
  const SeedRule* rule = nullptr;
  for (const SeedRule& r : kRules)
    if (std::strcmp(r.target, argv[1]) == 0) rule = &r;
  if (!rule) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  lvfuzz::RegisterComponents();
  std::filesystem::create_directories(argv[2]);
  // Names written in this run, across all the input files; what the folder already held is not
  // looked at.
  std::set<std::string> written;
  for (int i = 3; i < argc; ++i) {
    Bytes file = ReadFile(argv[i]);
    Seeds seeds;
    rule->cut(file, seeds);
    for (const Bytes& seed : seeds) {
      std::string name = NameOf(seed);
      // Emptiness is tested first, so an empty seed is neither written nor counted in the total
      // printed at the end.
      if (seed.empty() || !written.insert(name).second) continue;
      std::ofstream(std::filesystem::path(argv[2]) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
  }
  std::printf("%s: %zu seeds in %s\n", argv[1], written.size(), argv[2]);
  return 0;
}
