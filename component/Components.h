// The three import components, reached through their dispatch entries.
#pragma once

#include "host/HostTypes.h"

namespace lv::component {

ComponentResult Eat3GPPDispatch(ComponentParameters* params, void* storage);
ComponentResult ImportAMRDispatch(ComponentParameters* params, void* storage);
ComponentResult EatTx3gDispatch(ComponentParameters* params, void* storage);
int16_t StartupHook();

}  // namespace lv::component
