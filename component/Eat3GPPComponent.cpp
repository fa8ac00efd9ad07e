// The 3GPP movie importer's entry, selector table and small handlers.
#include "base/FourCCs.h"
#include "component/ComponentRows.h"
#include "component/Components.h"
#include "component/MimeResources.h"
#include "fragments/FragmentDriver.h"
#include "host/HostOperations.h"
#include "host/ImportFlags.h"
#include "import3gpp/Eat3GPPInstance.h"
#include "import3gpp/Import3GPP.h"

namespace lv::component {
namespace {

using namespace fourcc_literals;
using Storage = Eat3GPPInstance;

constexpr uint32_t kInstanceBlockFlags = 1;  // the host's allocation flags for instance blocks
constexpr int kSelectorRange = 32;           // selectors 0 to 31

// The brand an instance starts with, by the subtype it was opened as, until the file's own
// settles it; and the MIME type list it answers with.
struct SubtypeBrand {
  // Matched in Open against the subtype in the component's description.
  FourCC subtype;
  // Given to the instance by Open, and matched again in GetMimeTypes to find the row's MIME list.
  FourCC brand;
  int16_t mimeList;
};
// Searched by subtype in Open and by brand in GetMimeTypes. Neither loop stops at a match, so a
// repeated subtype or brand would let the later row win; keep both columns free of duplicates.
constexpr SubtypeBrand kSubtypeBrands[] = {
    {brand::k3gpp, brand::k3gp5, kMime3gppList},
    {brand::k3gp2, brand::k3g2a, kMime3gpp2List},
    {brand::kAmc, brand::kAmc, kMimeAmcList},
};
// Bound to the first row by position, so moving another row to the top changes the default brand
// and MIME list together.
constexpr const SubtypeBrand& kDefaultBrand = kSubtypeBrands[0];  // also for every other subtype

// Allocates the instance block and hands it to the host. Both error returns come before the block
// is attached, so a failed open leaves no storage set on the instance.
ComponentResult Open(Storage*, ComponentInstance self) {
  OSErr error = 0;
  auto* instance = reinterpret_cast<Storage*>(
      HostNewClearedBlockWithFlags(sizeof(Storage), kInstanceBlockFlags, &error));
  if (error) return error;
  if (!instance) return kMemFullErr;
  instance->self = self;
  // From here the host holds the block as the instance's storage, and Close is what frees it.
  HostSetInstanceStorage(self, instance);
  // Set before the description is asked for, so an instance still has a brand when that query
  // fails or no row has its subtype.
  instance->brand = kDefaultBrand.brand;
  Component component = HostGetInstanceComponent(self);
  // With no component to be had from the instance, the instance reference itself is used for the
  // description query.
  if (!component) component = reinterpret_cast<Component>(self);
  ComponentDescription description{};
  if (HostGetComponentDescription(component, &description) == 0) {
    for (const SubtypeBrand& row : kSubtypeBrands)
      if (row.subtype == description.componentSubType) instance->brand = row.brand;
  }
  return 0;
}

// Succeeds with nothing to do when there is no block. Otherwise the handles and the fragment state
// go first, because the pointers to them are read from the block freed last.
ComponentResult Close(Storage* instance, ComponentInstance) {
  if (!instance) return 0;
  HostReleaseHandle(instance->movieBox);
  HostReleaseHandle(instance->tsmlBox);
  HostReleaseHandle(instance->propBox);
  MFH_Dispose(instance->fragmentState);
  HostFreeBlock(reinterpret_cast<Ptr>(instance));
  return 0;
}

// Declared ahead because kTable needs its address, while its body reads kDispatch, which is built
// from kTable.
ComponentResult CanDo(Storage*, int16_t selector);

// Makes a data reference for the file and imports that through the host, on this same instance,
// rather than calling ImportFromDataRef directly. If no reference can be made, the error is
// returned before any import starts.
ComponentResult ImportFromFile(Storage* instance, const FileSpec* file, Movie movie,
                               Track targetTrack, Track* usedTrack, TimeValue atTime,
                               TimeValue* addedDuration, int32_t inFlags, int32_t* outFlags) {
  Handle dataRef = nullptr;
  FourCC dataRefType = 0;
  if (OSErr error = HostFileToDataRef(file, 0, &dataRef, &dataRefType)) return error;
  ComponentResult result =
      HostCallImportFromDataRef(instance->self, dataRef, dataRefType, movie, targetTrack, usedTrack,
                                atTime, addedDuration, inFlags, outFlags);
  // The reference was made for this call alone, so it is released whether the import succeeded or
  // failed, and the import's result is still what the caller gets.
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

// Answers by the brand the instance has now, not the subtype it was opened as: with brand::k3g2a
// the answer is kMime3gpp2List. A brand found in no row gets the default row's list.
ComponentResult GetMimeTypes(Storage* instance, Handle* mimeTypes) {
  if (!mimeTypes) return kParamErr;
  int16_t list = kDefaultBrand.mimeList;
  for (const SubtypeBrand& row : kSubtypeBrands)
    if (row.brand == instance->brand) list = row.mimeList;
  return HostLoadComponentResource(instance->self, kMimeResourceType, list, mimeTypes);
}

ComponentResult Idle(Storage* instance, int32_t inFlags, int32_t* outFlags) {
  return MFH_Idle(instance->fragmentState, inFlags, outFlags);
}

// Any data reference may hold an ISO media file; the import itself finds out.
ComponentResult ValidateDataRef(Storage*, Handle, FourCC, uint8_t* valid) {
  // Says only that validity is assumed, since neither the reference nor its type is looked at.
  if (valid) *valid = kValidityAssumed;
  return 0;
}

ComponentResult GetLoadState(Storage* instance, int32_t* state) {
  return MFH_LoadState(instance->fragmentState, state);
}

ComponentResult StoreHostFlags(Storage* instance, uint32_t flags) {
  instance->hostFlags = flags;
  // Marks that flags were given, which hostFlags alone could not show when the stored value is 0.
  instance->hostFlagsSet = 1;
  return 0;
}

// Each row ties a selector to its handler and the layout of the handler's parameters. The word
// count leaves out the storage pointer: ImportFromDataRef takes nine parameters after it, hence
// WordLayout(9). CanDo's selector is an int16_t, so it has a half-word layout instead. Change a
// handler's parameters and its row together.
constexpr SelectorTable<kSelectorRange> kTable{
    Row<kOpenSelect, &Open, WordLayout(1)>(),
    Row<kCloseSelect, &Close, WordLayout(1)>(),
    Row<kCanDoSelect, &CanDo, Layout({kHalfWordCode})>(),
    Row<kVersionSelect, &GetImporterVersion, WordLayout(0)>(),
    Row<kImportFromFileSelect, &ImportFromFile, WordLayout(8)>(),
    Row<kImportFromDataRefSelect, &ImportFromDataRef, WordLayout(9)>(),
    Row<kGetMimeTypesSelect, &GetMimeTypes, WordLayout(1)>(),
    Row<kIdleSelect, &Idle, WordLayout(2)>(),
    Row<kValidateDataRefSelect, &ValidateDataRef, WordLayout(3)>(),
    Row<kGetLoadStateSelect, &GetLoadState, WordLayout(1)>(),
    Row<kStoreHostFlagsSelect, &StoreHostFlags, WordLayout(1)>(),
};
// Read by both CanDo and the dispatch entry, so the selectors reported as supported come from the
// same table that calls are routed by.
constexpr DispatchTable kDispatch = kTable.Dispatch();

ComponentResult CanDo(Storage*, int16_t selector) {
  return SupportsSelector(kDispatch, selector);
}

}  // namespace

ComponentResult Eat3GPPDispatch(ComponentParameters* params, void* storage) {
  return Dispatch(kDispatch, params, storage, &HostCallWithStorage);
}

}  // namespace lv::component
