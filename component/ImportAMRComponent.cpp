// The AMR importer's entry, selector table and small handlers.

#include "component/ComponentRows.h"
#include "component/Components.h"
#include "component/MimeResources.h"
#include "host/HandleDataRef.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "speech/AmrImport.h"
#include "speech/ImportAMRInstance.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = ImportAMRInstance;

// Answers the calls a host makes on the AMR importer through one table that pairs selectors with
// handlers. Open creates the zeroed instance storage that the later calls receive and Close
// releases. SetDataWindow leaves a byte range in that storage, while the handle and file imports
// each wrap their input in a data reference and pass it to AmrImportFromDataRef.
constexpr uint32_t kNoDataEnd = 0xFFFFFFFF;  // until an import settles the end of its data
constexpr int kSelectorRange = 28;           // selectors 0 to 27, of which 24 is the last used

ComponentResult Open(Storage*, ComponentInstance self) {
  auto* instance = reinterpret_cast<Storage*>(HostMakeZeroedBlock(sizeof(Storage)));
  if (OSErr error = HostLastAllocError()) return error;
  if (!instance) return kMemFullErr;
  instance->self = self;
  // Zero would be a real offset, so the cleared block alone cannot mark the end as unsettled.
  instance->dataEnd = kNoDataEnd;
  // Set last, so an allocation failure returns with no storage attached to the component instance.
  HostSetInstanceStorage(self, instance);
  return 0;
}

ComponentResult Close(Storage* instance, ComponentInstance) {
  // Open can fail before it attaches storage; there is then nothing to release, and closing
  // succeeds.
  if (!instance) return 0;
  // Must precede the release of the block, which holds the handle.
  if (instance->soundDescription) HostFreeHandle(instance->soundDescription);
  HostReleaseBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

// Declared ahead because the table needs its address, while its body reads the dispatch table
// built from that table.
ComponentResult CanDo(Storage*, int16_t selector);

ComponentResult ImportFromHandle(Storage* instance, Handle data, Movie movie, Track targetTrack,
                                 Track* usedTrack, TimeValue atTime, TimeValue* addedDuration,
                                 int32_t inFlags, int32_t* outFlags) {
  Handle dataRef = nullptr;
  if (OSErr error = MakeHandleDataRef(data, &dataRef)) return error;
  UniqueHandle wrapper(dataRef);
  return AmrImportFromDataRef(instance, wrapper.get(), "hndl"_4cc, movie, targetTrack, usedTrack,
                              atTime, addedDuration, inFlags, outFlags);
}

ComponentResult ImportFromFile(Storage* instance, const FileSpec* file, Movie movie,
                               Track targetTrack, Track* usedTrack, TimeValue atTime,
                               TimeValue* addedDuration, int32_t inFlags, int32_t* outFlags) {
  // Cleared before the alias is made, since a failure there returns without reaching the shared
  // import.
  if (outFlags) *outFlags = 0;
  Handle alias = nullptr;
  if (OSErr error = HostMakeFileAlias(file, &alias)) return error;
  UniqueHandle owner(alias);
  return AmrImportFromDataRef(instance, alias, "alis"_4cc, movie, targetTrack, usedTrack, atTime,
                              addedDuration, inFlags, outFlags);
}

ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  return HostLoadComponentResource(instance ? instance->self : nullptr, kMimeResourceType,
                                   kMimeAmrList, mimeTypes);
}

ComponentResult SetDataWindow(Storage* instance, uint32_t offset, uint32_t limit) {
  if (!instance) return kParamErr;
  instance->dataOffset = offset;
  instance->dataLimit = limit;
  return 0;
}

// Each word count covers the parameters after the storage pointer: 8 for ImportFromHandle, from
// data to outFlags, and 9 for AmrImportFromDataRef, which also takes the reference type. A changed
// handler signature needs its layout changed too.
constexpr SelectorTable<kSelectorRange> kTable{
    Row<kOpenSelect, &Open, WordLayout(1)>(),
    Row<kCloseSelect, &Close, WordLayout(1)>(),
    Row<kCanDoSelect, &CanDo, Layout({kHalfWordCode})>(),
    Row<kVersionSelect, &GetImporterVersion, WordLayout(0)>(),
    Row<kImportFromHandleSelect, &ImportFromHandle, WordLayout(8)>(),
    Row<kImportFromFileSelect, &ImportFromFile, WordLayout(8)>(),
    Row<kValidateSelect, &AmrValidate, WordLayout(3)>(),
    Row<kImportFromDataRefSelect, &AmrImportFromDataRef, WordLayout(9)>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, WordLayout(1)>(),
    Row<kSetDataWindowSelect, &SetDataWindow, WordLayout(2)>(),
    Row<kValidateDataRefSelect, &AmrValidateDataRef, WordLayout(3)>(),
};
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  // Reads the table that calls are dispatched from, so the answer follows its rows.
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

ComponentResult ImportAMRDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage, &HostCallWithStorage);
}

}  // namespace lv::component
