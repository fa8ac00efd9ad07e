// Binds to whichever host it finds and tells which one answered. The locating tests run it from
// a folder that holds a host of its own.
#include <cstdio>

#include "host/HostBinding.h"
#include "host/HostOperations.h"

int main() {
  int bound = lv::binding::Bind();
  std::printf("bind=%d host=%u\n", bound, lv::HostTickCounter());
  return 0;
}
