// What the fuzz targets share: the library's components registered in this process as a host
// application registers them, data in memory behind 'hndl' data references, the fixed good
// files of the second imports, and a use of the movie an import made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/HostResources.h"
#include "host/HostTypes.h"
#include "platform/movie/Movie.h"

namespace lvfuzz {

using Bytes = std::vector<uint8_t>;

// A fault the fuzzer must report although nothing crashed: prints what failed and aborts.
[[noreturn]] void Fail(const char* what, long detail);
inline void Require(bool holds, const char* what, long detail = 0) {
  if (!holds) Fail(what, detail);
}

// Registers Eat3GPP, EatTx3g and ImportAMR of the library linked into this program with the
// host, then runs the start-up hook, once per process.
void RegisterComponents();

// An open instance of the registered importer with this subtype and manufacturer.
class Importer {
 public:
  Importer(lv::FourCC subtype, lv::FourCC manufacturer);
  ~Importer();
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  lv::ComponentInstance get() const { return ci_; }
  // Selector 16 with a 'hndl' data reference into the movie.
  lv::ComponentResult ImportFromDataRef(lv::Handle dataRef, lv::Movie movie, int32_t inFlags,
                                        int32_t* outFlags) const;
  // Idle calls (selector 23) while the importer says it is not complete, at most maxCalls.
  lv::ComponentResult IdleUntilComplete(int maxCalls) const;

 private:
  lv::ComponentInstance ci_ = nullptr;
};

// A handle holding a copy of the bytes, and a 'hndl' data reference to it; both released when
// it goes. It must outlive every data handler opened on it.
class MemoryData {
 public:
  explicit MemoryData(std::span<const uint8_t> bytes);
  ~MemoryData();
  MemoryData(const MemoryData&) = delete;
  MemoryData& operator=(const MemoryData&) = delete;

  lv::Handle data() const { return data_; }
  lv::Handle ref() const { return ref_; }

 private:
  lv::Handle data_ = nullptr;
  lv::Handle ref_ = nullptr;
};

// A new handle holding a copy of the bytes; fails when there is no memory for it.
lv::UniqueHandle HandleOf(std::span<const uint8_t> bytes);

// An instance of the 3GPP importer, open for the life of the process, for the warnings of the
// parsers that post them against an importer.
lv::ComponentInstance WarningTarget();

// A file of the source tree (path relative to it), read once per process; fails when missing.
const Bytes& SourceFile(const char* relativePath);

// A folder of this process's own for written files, removed at the process's end.
const std::string& OutputFolder();
// The number of entries in a folder.
size_t FilesIn(const std::string& folder);
// A whole file's bytes; fails the target when it cannot be opened.
Bytes FileBytes(const std::string& path);

// A top-level box of a file, header included.
struct TopBox {
  lv::FourCC type;
  std::span<const uint8_t> bytes;
};
// The file's top-level boxes up to the first that does not fit (size 0 runs to the end, size 1
// takes the 64-bit size).
std::vector<TopBox> TopLevelBoxes(std::span<const uint8_t> file);

// What a host application reads of a movie: every track, its edits, its media's descriptions
// and data references, and samples at both ends and in the middle of each sample table.
// Returns a number that depends on all of it, so that nothing is optimised away.
uint64_t UseMovie(const lv::MovieRecord& movie);

// The same numbers for two movies made from the same good file.
struct MovieSummary {
  size_t tracks = 0;
  int64_t duration = 0;
  uint64_t samples = 0;
  bool operator==(const MovieSummary&) const = default;
};
MovieSummary Summarise(const lv::MovieRecord& movie);

// Drops the notices that the host keeps for the application, so that they do not pile up from
// one input to the next.
void ForgetNotices();

}  // namespace lvfuzz
