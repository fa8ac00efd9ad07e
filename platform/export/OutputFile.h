// The file a movie is written to: a temporary file in the target's folder that takes the
// target's name only when it is complete and synced. Until then the target stays as it was;
// a file that is not committed is removed when its owner goes, whatever went wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/data/UniqueFd.h"

namespace lvp {

class OutputFile {
 public:
  // Makes the temporary file beside `target`. Without `replace`, an existing target is -48
  // before anything is written.
  [[nodiscard]] static lv::OSErr Create(const std::string& target, bool replace,
                                        std::unique_ptr<OutputFile>* file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends bytes; small writes gather in a buffer of fixed size.
  [[nodiscard]] lv::OSErr Write(std::span<const uint8_t> bytes);
  uint64_t Written() const { return written_; }
  // Writes what is gathered, syncs, and renames the file over the target (refused with -48
  // when the target appeared meanwhile and may not be replaced), then syncs the folder as far
  // as it can be.
  [[nodiscard]] lv::OSErr Commit();

  const std::string& TemporaryPath() const { return temporary_; }

 private:
  OutputFile(std::string target, std::string temporary, UniqueFd fd, bool replace);
  lv::OSErr Flush();
  lv::OSErr WriteAll(std::span<const uint8_t> bytes);

  std::string target_;
  std::string temporary_;
  UniqueFd fd_;
  bool replace_;
  bool committed_ = false;
  int unfinishedSlot_ = -1;  // where a signal handler finds the temporary file
  uint64_t written_ = 0;
  std::vector<uint8_t> pending_;
};

}  // namespace lvp
