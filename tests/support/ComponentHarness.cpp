/*
 * Connects tests to the host's component calls: finding an importer first registers the manifest,
 * and an Instance then holds the opened component until its destructor closes it.
 */
#include "tests/support/ComponentHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "platform/components/ComponentManager.h"

namespace lvtest {

void RegisterPlugin() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::string message;
    lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message);
    // A failed assertion leaves only this lambda, and call_once still counts it as done: the
    // failure is reported once and later calls do not try again.
    ASSERT_EQ(error, 0) << message;
  });
}

lv::Component FindImporter(lv::FourCC subtype, lv::FourCC manufacturer) {
  RegisterPlugin();
  using namespace lv::fourcc_literals;
  lv::ComponentDescription want{"eat "_4cc, subtype, manufacturer, 0, 0};
  return lv::HostFindComponent(nullptr, &want);
}

Instance::Instance(lv::Component component) {
  openError_ = lv::HostOpenComponent(component, &ci_);
}

Instance::~Instance() {
  if (ci_) lv::HostCloseComponent(ci_);
}

lv::Handle HandleOf(const std::vector<uint8_t>& bytes) {
  lv::Handle h = lv::HostMakeHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

}  // namespace lvtest
