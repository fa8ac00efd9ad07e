// The 3GPP movie importer's entry, selector table and small handlers.
#include "component/ComponentRows.h"
#include "component/Components.h"
#include "fragments/FragmentDriver.h"
#include "host/HostOperations.h"
#include "import3gpp/Eat3GPPInstance.h"
#include "import3gpp/Import3GPP.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = Eat3GPPInstance;

ComponentResult Open(Storage*, ComponentInstance self) {
  OSErr error = 0;
  auto* instance =
      reinterpret_cast<Storage*>(HostNewClearedBlockWithFlags(sizeof(Storage), 1, &error));
  if (error) return error;
  if (!instance) return kMemFullErr;
  instance->self = self;
  HostSetInstanceStorage(self, instance);
  instance->brand = "3gp5"_4cc;
  Component component = HostGetInstanceComponent(self);
  if (!component) component = reinterpret_cast<Component>(self);
  ComponentDescription description{};
  if (HostGetComponentDescription(component, &description) == 0) {
    if (description.componentSubType == "3gp2"_4cc) instance->brand = "3g2a"_4cc;
    if (description.componentSubType == "amc "_4cc) instance->brand = "amc "_4cc;
  }
  return 0;
}

ComponentResult Close(Storage* instance, ComponentInstance) {
  if (!instance) return 0;
  HostReleaseHandle(instance->movieBox);
  HostReleaseHandle(instance->tsmlBox);
  HostReleaseHandle(instance->propBox);
  MFH_Dispose(instance->fragmentState);
  HostFreeBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

ComponentResult CanDo(Storage*, int16_t selector);

ComponentResult ImportFromFile(Storage* instance, const FileSpec* file, Movie movie,
                               Track targetTrack, Track* usedTrack, TimeValue atTime,
                               TimeValue* addedDuration, int32_t inFlags, int32_t* outFlags) {
  Handle dataRef = nullptr;
  FourCC dataRefType = 0;
  if (OSErr error = HostFileToDataRef(file, 0, &dataRef, &dataRefType)) return error;
  ComponentResult result =
      HostCallImportFromDataRef(instance->self, dataRef, dataRefType, movie, targetTrack, usedTrack,
                                atTime, addedDuration, inFlags, outFlags);
  HostReleaseHandle(dataRef);
  return result;
}

ComponentResult ImportFromDataRef(Storage* instance, Handle dataRef, FourCC dataRefType,
                                  Movie movie, Track targetTrack, Track* usedTrack,
                                  TimeValue atTime, TimeValue* addedDuration, int32_t inFlags,
                                  int32_t* outFlags) {
  return Import3GPP(instance, dataRef, dataRefType, movie, targetTrack, usedTrack, atTime,
                    addedDuration, inFlags, outFlags);
}

ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  if (!mimeTypes) return kParamErr;
  int16_t id = instance->brand == "3g2a"_4cc   ? -18800
               : instance->brand == "amc "_4cc ? -18801
                                               : -18461;
  return HostLoadComponentResource(instance->self, "mime"_4cc, id, mimeTypes);
}

ComponentResult Idle(Storage* instance, int32_t inFlags, int32_t* outFlags) {
  return MFH_Idle(instance->fragmentState, inFlags, outFlags);
}

// Any data reference may hold an ISO media file; the import itself finds out.
ComponentResult ValidateDataRef(Storage*, Handle, FourCC, uint8_t* valid) {
  if (valid) *valid = 129;
  return 0;
}

ComponentResult GetLoadState(Storage* instance, int32_t* state) {
  return MFH_LoadState(instance->fragmentState, state);
}

ComponentResult StoreHostFlags(Storage* instance, uint32_t flags) {
  instance->hostFlags = flags;
  instance->hostFlagsSet = 1;
  return 0;
}

constexpr SelectorTable<32> kTable{
    Row<kOpenSelect, &Open, 0x3F0>(),
    Row<kCloseSelect, &Close, 0x3F0>(),
    Row<kCanDoSelect, &CanDo, 0x2F0>(),
    Row<kVersionSelect, &GetImporterVersion, 0xF0>(),
    Row<kImportFromFileSelect, &ImportFromFile, 0xFFFFF0>(),
    Row<kImportFromDataRefSelect, &ImportFromDataRef, 0x3FFFFF0>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, 0x3F0>(),
    Row<kIdleSelect, &Idle, 0xFF0>(),
    Row<kValidateDataRefSelect, &ValidateDataRef, 0x3FF0>(),
    Row<kGetLoadStateSelect, &GetLoadState, 0x3F0>(),
    Row<kStoreHostFlagsSelect, &StoreHostFlags, 0x3F0>(),
};
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

ComponentResult Eat3GPPDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage);
}

}  // namespace lv::component
