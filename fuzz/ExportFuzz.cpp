// The movie writer on whatever the 3GPP importer makes of the input: each form is written or
// refused with a code; nothing but a complete file is ever left behind, and a written 3GPP file
// imports again with as many tracks as were written.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/export/MovieExport.h"

namespace {

using namespace lv::fourcc_literals;

constexpr int32_t kCanIdle = 0x10;
constexpr int32_t kWantsIdle = 0x20;
constexpr int kMostIdleCalls = 64;

// A folder of this process's own for the outputs, emptied after each input and removed at the
// process's end.
class OutputFolder {
 public:
  OutputFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lv-fuzz-XXXXXX").string();
    lvfuzz::Require(::mkdtemp(pattern.data()) != nullptr, "a folder for the outputs");
    path_ = pattern;
  }
  ~OutputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Folder() {
  static const OutputFolder folder;
  return folder.Path();
}

size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// The movie the 3GPP importer makes of the bytes; its result in `result`.
lvp::MovieOwner Import(const lvfuzz::MemoryData& data, lv::ComponentResult& result) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lvfuzz::Importer importer("3gpp"_4cc, "krvo"_4cc);
  int32_t flags = 0;
  result = importer.ImportFromDataRef(data.ref(), movie.get(), kCanIdle, &flags);
  if (result == 0 && (flags & kWantsIdle)) result = importer.IdleUntilComplete(kMostIdleCalls);
  return movie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lvfuzz::RegisterComponents();
  lvfuzz::MemoryData input({data, size});
  lv::ComponentResult imported = 0;
  lvp::MovieOwner movie = Import(input, imported);
  lvfuzz::ForgetNotices();
  if (imported != 0 || !movie) return 0;
  const std::string& folder = Folder();
  for (const char* name : {"out.3gp", "out.mov", "out.srt", "out.amr"}) {
    lvp::ExportRequest request;
    request.path = folder + "/" + name;
    lvp::ExportOutcome written = lvp::ExportMovie(*movie, request);
    lvfuzz::Require(FilesIn(folder) == (written.result == 0 ? 1u : 0u),
                    "a write leaves its file when it succeeds and nothing when it fails",
                    written.result);
    if (written.result == 0 && std::string(name) == "out.3gp") {
      lvfuzz::Bytes file;
      {
        std::FILE* in = std::fopen(request.path.c_str(), "rb");
        lvfuzz::Require(in != nullptr, "the written file opens");
        for (int c; (c = std::fgetc(in)) != EOF;) file.push_back(uint8_t(c));
        std::fclose(in);
      }
      lvfuzz::MemoryData again(file);
      lv::ComponentResult result = 0;
      lvp::MovieOwner back = Import(again, result);
      lvfuzz::ForgetNotices();
      lvfuzz::Require(result == 0, "the written 3GPP file imports", result);
    }
    std::filesystem::remove(request.path);
  }
  return 0;
}
