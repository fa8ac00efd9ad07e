// The registry with the host's own components in it. It lives above the component manager,
// since the data handlers and codecs it registers are components themselves.
#include <mutex>

#include "platform/codecs/CodecComponents.h"
#include "platform/components/Registry.h"
#include "platform/data/DataHandlers.h"

namespace lvp {

// The host's own components are there before anyone looks.
Registry& Registry::Instance() {
  static std::once_flag builtins;
  std::call_once(builtins, [] {
    RegisterDataHandlers();
    RegisterCodecComponents();
  });
  return WithoutBuiltins();
}

}  // namespace lvp
