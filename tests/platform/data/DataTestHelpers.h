// Temporary files, owned handles and open data handlers for the data handler tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "tests/support/OwnedHandle.h"
#include "tests/support/TempDir.h"

namespace lvtest {

using namespace lv::fourcc_literals;

struct InstanceCloser {
  void operator()(lv::ComponentInstanceRecord* ci) const { lvp::HostCloseComponent(ci); }
};
using OpenHandler = std::unique_ptr<lv::ComponentInstanceRecord, InstanceCloser>;

// Bytes that differ from their neighbours, so that a read from the wrong place shows.
inline std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t((i * 7 + i / 251) % 256);
  return bytes;
}

inline OwnedHandle FileAlias(const std::string& path) {
  lv::FileSpec spec{path.c_str()};
  lv::Handle alias = nullptr;
  lvp::HostMakeFileAlias(&spec, &alias);
  return OwnedHandle(alias);
}

// A 'hndl' reference: a handle holding the handle with the data.
inline OwnedHandle HandleRef(lv::Handle data) {
  return OwnedHandle(lvp::NewHandleFromBytes(&data, sizeof data));
}

inline OpenHandler Open(lv::Handle dataRef, lv::FourCC type, int32_t flags = 1,
                        lv::OSErr* error = nullptr) {
  lv::DataHandler dh = nullptr;
  lv::OSErr result = lvp::HostOpenDataHandler(dataRef, type, nullptr, 0, nullptr, flags, &dh);
  if (error) *error = result;
  return OpenHandler(dh);
}

}  // namespace lvtest
