// The AMR importer's entry, selector table and small handlers.

#include "component/ComponentRows.h"
#include "component/Components.h"
#include "host/HandleDataRef.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "speech/AmrImport.h"
#include "speech/ImportAMRInstance.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = ImportAMRInstance;

ComponentResult Open(Storage*, ComponentInstance self) {
  auto* instance = reinterpret_cast<Storage*>(HostMakeZeroedBlock(sizeof(Storage)));
  if (OSErr error = HostLastAllocError()) return error;
  if (!instance) return kMemFullErr;
  instance->self = self;
  instance->dataEnd = 0xFFFFFFFF;
  HostSetInstanceStorage(self, instance);
  return 0;
}

ComponentResult Close(Storage* instance, ComponentInstance) {
  if (!instance) return 0;
  if (instance->soundDescription) HostFreeHandle(instance->soundDescription);
  HostReleaseBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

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
  if (outFlags) *outFlags = 0;
  Handle alias = nullptr;
  if (OSErr error = HostMakeFileAlias(file, &alias)) return error;
  UniqueHandle owner(alias);
  return AmrImportFromDataRef(instance, alias, "alis"_4cc, movie, targetTrack, usedTrack, atTime,
                              addedDuration, inFlags, outFlags);
}

ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  return HostLoadComponentResource(instance ? instance->self : nullptr, "mime"_4cc, -18443,
                                   mimeTypes);
}

ComponentResult SetDataWindow(Storage* instance, uint32_t offset, uint32_t limit) {
  if (!instance) return kParamErr;
  instance->dataOffset = offset;
  instance->dataLimit = limit;
  return 0;
}

constexpr SelectorTable<28> kTable{
    Row<kOpenSelect, &Open, 0x3F0>(),
    Row<kCloseSelect, &Close, 0x3F0>(),
    Row<kCanDoSelect, &CanDo, 0x2F0>(),
    Row<kVersionSelect, &GetImporterVersion, 0xF0>(),
    Row<kImportFromHandleSelect, &ImportFromHandle, 0xFFFFF0>(),
    Row<kImportFromFileSelect, &ImportFromFile, 0xFFFFF0>(),
    Row<kValidateSelect, &AmrValidate, 0x3FF0>(),
    Row<kImportFromDataRefSelect, &AmrImportFromDataRef, 0x3FFFFF0>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, 0x3F0>(),
    Row<kSetDataWindowSelect, &SetDataWindow, 0xFF0>(),
    Row<kValidateDataRefSelect, &AmrValidateDataRef, 0x3FF0>(),
};
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

ComponentResult ImportAMRDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage);
}

}  // namespace lv::component
