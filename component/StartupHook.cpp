#include "component/Components.h"
#include "host/HostOperations.h"

namespace lv::component {

// Relays the host's start-up query to its register; what the value means is the host's.
int16_t StartupHook() {
  HostStartupRegister(HostStartupQuery(1));
  return 0;
}

}  // namespace lv::component
