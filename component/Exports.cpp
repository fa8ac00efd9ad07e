// The library's only exports. No exception leaves them: what the library throws becomes the
// entry's result, -108 when memory runs out.
#include "component/Components.h"
#include "host/ExceptionWall.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the rest of
// the library is built hidden.
#define LV_EXPORT extern "C" __attribute__((visibility("default")))

// The thunks already catch what a handler throws; this wall also covers the dispatch around them.
// It matters because an exception leaving a noexcept function ends the process. The lambda may
// capture by reference since it runs before this function returns.
LV_EXPORT lv::ComponentResult Eat3GPP_ComponentDispatch(lv::ComponentParameters* params,
                                                        void* storage) noexcept {
  return lv::Walled<lv::ComponentResult>(
      [&] { return lv::component::Eat3GPPDispatch(params, storage); });
}

LV_EXPORT lv::ComponentResult ImportAMRComponentDispatch(lv::ComponentParameters* params,
                                                         void* storage) noexcept {
  return lv::Walled<lv::ComponentResult>(
      [&] { return lv::component::ImportAMRDispatch(params, storage); });
}

LV_EXPORT lv::ComponentResult EatTx3gComponentDispatch(lv::ComponentParameters* params,
                                                       void* storage) noexcept {
  return lv::Walled<lv::ComponentResult>(
      [&] { return lv::component::EatTx3gDispatch(params, storage); });
}

// Walled is given int16_t here because the hook's result is narrower than a ComponentResult.
LV_EXPORT int16_t NINI_Proc() noexcept {
  return lv::Walled<int16_t>([] { return lv::component::StartupHook(); });
}
