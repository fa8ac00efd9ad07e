// Movie files in the host's form for the reader's tests: top-level boxes around a movie box made
// of the builder's fixtures, its compressed form (zlib, as the host's form allows), and bytes
// held in memory as a box source.
#pragma once

#include <zlib.h>

#include <cstring>
#include <string>

#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace movtest {

using lvtest::Box;
using lvtest::Bytes;

inline Bytes FileType(const char (&brand)[5] = "qt  ") {
  return Box("ftyp").Code(brand).U32(0x200).Code(brand).Build();
}

// A movie box of one sound track whose three samples (100, 200 and 300 bytes) lie at 1000 and
// 5000 of its file.
inline Bytes SoundMovie() {
  using namespace restest;
  return Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia())});
}

// The movie box compressed: 'cmov' with the compression's code and 'cmvd' declaring
// `declared` bytes (the movie box's size unless given).
inline Bytes Compressed(const Bytes& moov, const char (&compression)[5] = "zlib",
                        std::optional<uint32_t> declared = std::nullopt) {
  uLongf size = compressBound(uLong(moov.size()));
  Bytes packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, moov.data(), uLong(moov.size()), 9), Z_OK);
  packed.resize(size);
  Box cmvd("cmvd");
  cmvd.U32(declared.value_or(uint32_t(moov.size()))).Raw(packed);
  return Box("moov").Child(Box("cmov").Child(Box("dcom").Code(compression)).Child(cmvd)).Build();
}

// A file whose samples lie where SoundMovie() says: the file type box, media data up to 6000,
// then the movie box.
inline Bytes SoundFile(const Bytes& moov) {
  Bytes file = FileType();
  Box mdat("mdat");
  mdat.Zeros(6000 - file.size() - lv::kBoxHeaderSize);
  Bytes media = mdat.Build();
  file.insert(file.end(), media.begin(), media.end());
  file.insert(file.end(), moov.begin(), moov.end());
  return file;
}

// Bytes in memory as the reader's source; a read past their end is -39, as a data handler's is.
class MemorySource final : public lv::BoxSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
  int Read(uint64_t offset, void* into, size_t size) override {
    ++reads_;
    if (failWith_) return failWith_;
    if (offset > bytes_.size() || size > bytes_.size() - offset) return lv::kEofErr;
    if (size) std::memcpy(into, bytes_.data() + offset, size);
    return 0;
  }
  uint64_t Size() const { return bytes_.size(); }
  void FailWith(int error) { failWith_ = error; }

 private:
  Bytes bytes_;
  int failWith_ = 0;
  int reads_ = 0;
};

}  // namespace movtest
