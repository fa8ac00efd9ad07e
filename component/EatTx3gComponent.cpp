// The timed-text importer's entry, selector table and small handlers.
#include "component/ComponentRows.h"
#include "component/Components.h"
#include "host/HostOperations.h"
#include "timedtext/EatTx3gInstance.h"
#include "timedtext/TimedTextImport.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = EatTx3gInstance;

constexpr ComponentResult kTimedTextVersion = 0x00010004;
constexpr TimeScale kDefaultTimeScale = 600;

ComponentResult Open(Storage*, ComponentInstance self) {
  auto* instance = reinterpret_cast<Storage*>(HostMakeZeroedBlock(sizeof(Storage)));
  if (OSErr error = HostLastAllocError()) return error;
  if (!instance) return kMemFullErr;
  instance->state.timeScale = kDefaultTimeScale;
  instance->mediaCreationTimeScale = kDefaultTimeScale;
  instance->self = self;
  HostSetInstanceStorage(self, instance);
  return 0;
}

// The document handle is never the instance's to release.
ComponentResult Close(Storage* instance, ComponentInstance) {
  if (!instance) return 0;
  ReleaseTimedTextState(instance);
  HostReleaseBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

ComponentResult CanDo(Storage*, int16_t selector);
ComponentResult GetVersion(Storage*) {
  return kTimedTextVersion;
}

ComponentResult GetFileKind(Storage*, FourCC* kind) {
  if (kind) *kind = "TXL "_4cc;
  return 0;
}

ComponentResult GetMediaKind(Storage*, FourCC* kind) {
  if (kind) *kind = "text"_4cc;
  return 0;
}

ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  if (!mimeTypes) return kParamErr;
  return HostLoadComponentResource(instance->self, "mime"_4cc, -18455, mimeTypes);
}

constexpr SelectorTable<33> kTable{
    Row<kOpenSelect, &Open, 0x3F0>(),
    Row<kCloseSelect, &Close, 0x3F0>(),
    Row<kCanDoSelect, &CanDo, 0x2F0>(),
    Row<kVersionSelect, &GetVersion, 0xF0>(),
    Row<kImportFromHandleSelect, &TimedTextImportFromHandle, 0xFFFFF0>(),
    Row<kImportFromFileSelect, &TimedTextImportFromFile, 0xFFFFF0>(),
    Row<kGetFileKindSelect, &GetFileKind, 0x3F0>(),
    Row<kImportFromDataRefSelect, &TimedTextImportFromDataRef, 0x3FFFFF0>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, 0x3F0>(),
    Row<kValidateDataRefSelect, &TimedTextValidateDataRef, 0x3FF0>(),
    Row<kGetMediaKindSelect, &GetMediaKind, 0x3F0>(),
};
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

ComponentResult EatTx3gDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage);
}

}  // namespace lv::component
