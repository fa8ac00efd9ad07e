// A movie file's bytes as a data handler of the host reads them, for the box reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BoxReader.h"
#include "host/HostTypes.h"

namespace lvp::moviefile {

// Reads through a data handler that is open for reading; the caller keeps the handler.
class DataHandlerSource final : public lv::BoxSource {
 public:
  explicit DataHandlerSource(lv::DataHandler handler) : handler_(handler) {}

  // 0, or the handler's error: -39 (eofErr) for bytes past the end of the data.
  int Read(uint64_t offset, void* into, size_t size) override;
  // How many bytes the data hold now.
  [[nodiscard]] lv::OSErr Size(uint64_t& size) const;

 private:
  lv::DataHandler handler_;
};

}  // namespace lvp::moviefile
