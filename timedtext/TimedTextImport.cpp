#include "timedtext/TimedTextImport.h"

#include "host/HostErrors.h"
#include "host/HostResources.h"

namespace lv {

using namespace fourcc_literals;

// The TeXML import is not in this build yet: every import says so.
ComponentResult TimedTextImportFromHandle(EatTx3gInstance*, Handle, Movie, Track, Track*, TimeValue,
                                          TimeValue*, int32_t, int32_t*) {
  return kUnimplemented;
}

ComponentResult TimedTextImportFromFile(EatTx3gInstance*, const FileSpec*, Movie, Track, Track*,
                                        TimeValue, TimeValue*, int32_t, int32_t*) {
  return kUnimplemented;
}

ComponentResult TimedTextImportFromDataRef(EatTx3gInstance*, Handle, FourCC, Movie, Track, Track*,
                                           TimeValue, TimeValue*, int32_t, int32_t*) {
  return kUnimplemented;
}

ComponentResult TimedTextValidateDataRef(EatTx3gInstance*, Handle dataRef, FourCC dataRefType,
                                         uint8_t* valid) {
  if (!valid) return kParamErr;
  *valid = 0;
  DataHandler opened = nullptr;
  if (HostOpenDataHandler(dataRef, dataRefType, nullptr, 0, nullptr, 1, &opened) != 0 || !opened)
    return 0;
  UniqueComponent handler(opened);
  if (HostDataOpenForRead(handler.get()) != 0) return 0;
  constexpr char kDeclaration[] = "<?xml";
  constexpr int32_t kLength = 5;
  UniqueHandle head(HostMakeHandle(kLength));
  if (!head) return 0;
  if (HostDataGetData(handler.get(), head.get(), 0, 0, kLength) != 0) return 0;
  PinnedHandle pin(head.get());
  if (HostCompareText(*head, kDeclaration, kLength, kLength) == 0) *valid = 128;
  return 0;
}

void ReleaseTimedTextState(EatTx3gInstance*) {}

}  // namespace lv
