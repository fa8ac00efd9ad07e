// The timed-text importer's entry, selector table and small handlers.
#include "base/FourCCs.h"
#include "component/ComponentRows.h"
#include "component/Components.h"
#include "component/MimeResources.h"
#include "host/HostOperations.h"
#include "timedtext/EatTx3gInstance.h"
#include "timedtext/TimedTextImport.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = EatTx3gInstance;

// This importer reports its own version through GetVersion, not the shared GetImporterVersion.
constexpr ComponentResult kTimedTextVersion = 0x00010004;
// In units per second, so one unit is 1/600 s and 300 units last half a second.
constexpr TimeScale kDefaultTimeScale = 600;
constexpr int kSelectorRange = 33;  // selectors 0 to 32

// Fills in the new block before attaching it to the instance; a failed allocation returns with no
// storage set.
ComponentResult Open(Storage*, ComponentInstance self) {
  auto* instance = reinterpret_cast<Storage*>(HostMakeZeroedBlock(sizeof(Storage)));
  // The allocation call has no error parameter, so the error is fetched separately, straight after
  // it and before any other host call.
  if (OSErr error = HostLastAllocError()) return error;
  if (!instance) return kMemFullErr;
  instance->state.timeScale = kDefaultTimeScale;
  // Starts equal to the state's time scale, so both hold 600 until something sets them otherwise.
  instance->mediaCreationTimeScale = kDefaultTimeScale;
  instance->self = self;
  HostSetInstanceStorage(self, instance);
  return 0;
}

// The document handle is never the instance's to release.
ComponentResult Close(Storage* instance, ComponentInstance) {
  if (!instance) return 0;
  // Must come before the block is freed, because the state being released is reached through the
  // instance.
  ReleaseTimedTextState(instance);
  HostReleaseBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

// Declared ahead for kTable; the body has to follow kDispatch, which it reads.
ComponentResult CanDo(Storage*, int16_t selector);
ComponentResult GetVersion(Storage*) {
  return kTimedTextVersion;
}

// A null pointer is accepted and still gives success, as in GetMediaKind.
ComponentResult GetFileKind(Storage*, FourCC* kind) {
  if (kind) *kind = "TXL "_4cc;
  return 0;
}

ComponentResult GetMediaKind(Storage*, FourCC* kind) {
  if (kind) *kind = handler::kText;
  return 0;
}

// The list is fixed, so the instance serves only to name whose resource is loaded. Here a null
// result pointer is an error, unlike in the two kind queries.
ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  if (!mimeTypes) return kParamErr;
  return HostLoadComponentResource(instance->self, kMimeResourceType, kMimeTimedTextList,
                                   mimeTypes);
}

// The import and validation rows point straight at the TimedText functions, which therefore
// receive the instance storage as their first argument like the handlers above. Word counts
// exclude that argument: GetFileKind has one parameter after it, hence WordLayout(1).
constexpr SelectorTable<kSelectorRange> kTable{
    Row<kOpenSelect, &Open, WordLayout(1)>(),
    Row<kCloseSelect, &Close, WordLayout(1)>(),
    Row<kCanDoSelect, &CanDo, Layout({kHalfWordCode})>(),
    Row<kVersionSelect, &GetVersion, WordLayout(0)>(),
    Row<kImportFromHandleSelect, &TimedTextImportFromHandle, WordLayout(8)>(),
    Row<kImportFromFileSelect, &TimedTextImportFromFile, WordLayout(8)>(),
    Row<kGetFileKindSelect, &GetFileKind, WordLayout(1)>(),
    Row<kImportFromDataRefSelect, &TimedTextImportFromDataRef, WordLayout(9)>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, WordLayout(1)>(),
    Row<kValidateDataRefSelect, &TimedTextValidateDataRef, WordLayout(3)>(),
    Row<kGetMediaKindSelect, &GetMediaKind, WordLayout(1)>(),
};
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

// Open is reached through here too, and it ignores the storage argument because it creates the
// block itself.
ComponentResult EatTx3gDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage, &HostCallWithStorage);
}

}  // namespace lv::component
