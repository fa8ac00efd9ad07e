// Opens the registered components through the host, as an application would.
#pragma once

#include <string>
#include <vector>

#include "host/ComponentCall.h"
#include "host/HostOperations.h"

namespace lvtest {

// Registers the plug-in of the build once per process (from LV_MANIFEST).
void RegisterPlugin();

// The registered component of type 'eat ' with this subtype and manufacturer.
lv::Component FindImporter(lv::FourCC subtype, lv::FourCC manufacturer = 0);

// An open component instance, closed when it goes.
class Instance {
 public:
  explicit Instance(lv::Component component);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  lv::ComponentInstance get() const { return ci_; }
  lv::OSErr OpenError() const { return openError_; }

  template <class... A>
  lv::ComponentResult Call(int16_t selector, A... args) const {
    lv::ComponentParameters p = lv::MakeParameters(selector, args...);
    return lv::HostCallComponent(ci_, &p);
  }

 private:
  lv::ComponentInstance ci_ = nullptr;
  lv::OSErr openError_ = 0;
};

// A handle holding these bytes.
lv::Handle HandleOf(const std::vector<uint8_t>& bytes);

}  // namespace lvtest
