// The library's only exports.
#include "component/Components.h"

#define LV_EXPORT extern "C" __attribute__((visibility("default")))

LV_EXPORT lv::ComponentResult Eat3GPP_ComponentDispatch(lv::ComponentParameters* params,
                                                        void* storage) {
  return lv::component::Eat3GPPDispatch(params, storage);
}

LV_EXPORT lv::ComponentResult ImportAMRComponentDispatch(lv::ComponentParameters* params,
                                                         void* storage) {
  return lv::component::ImportAMRDispatch(params, storage);
}

LV_EXPORT lv::ComponentResult EatTx3gComponentDispatch(lv::ComponentParameters* params,
                                                       void* storage) {
  return lv::component::EatTx3gDispatch(params, storage);
}

LV_EXPORT int16_t NINI_Proc() {
  return lv::component::StartupHook();
}
