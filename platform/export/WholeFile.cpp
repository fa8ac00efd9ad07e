/*
 * Creates the output, writes all the bytes in one call and commits; an error from either earlier
 * step returns before Commit.
 */
#include "platform/export/WholeFile.h"

#include <memory>

#include "platform/export/OutputFile.h"

namespace lvp {

lv::OSErr WriteWholeFile(const std::string& path, bool replace, std::span<const uint8_t> bytes) {
  std::unique_ptr<OutputFile> file;
  if (lv::OSErr error = OutputFile::Create(path, replace, &file)) return error;
  if (lv::OSErr error = file->Write(bytes)) return error;
  return file->Commit();
}

}  // namespace lvp
