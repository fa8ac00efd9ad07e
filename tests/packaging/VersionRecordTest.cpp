// The host library's version record says the project's version, as lvimport --version, the
// SONAME, the package and the CMake package do.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/HostTypes.h"

namespace {

TEST(HostVersionRecord, IsTheProjectVersion) {
  void* module = dlopen(LV_HOST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* record = static_cast<const lv::HostVersionRecord*>(dlsym(module, lv::kHostVersionSymbol));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->magic, lv::kHostVersionMagic);
  EXPECT_EQ(record->major, LV_VERSION_MAJOR);
  EXPECT_EQ(record->minor, LV_VERSION_MINOR);
  EXPECT_EQ(record->build, LV_VERSION_PATCH);
  dlclose(module);
}

}  // namespace
