/*
 * Presents the movie file import to the host as a component. Dispatch receives a call with the
 * instance's storage and finds its handler through a table keyed by selector. Open creates that
 * storage and Close deletes it; between them, both import calls end in ImportMovieFile, while
 * ValidateDataRef opens the data by itself and only inspects them. RegisterMovieFileReader makes
 * the entry point known to the host.
 */
#include "platform/moviefile/MovieFileComponent.h"

#include <new>

#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "host/SelectorRows.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"
#include "platform/moviefile/DataHandlerSource.h"
#include "platform/moviefile/MovieFileImport.h"
#include "platform/moviefile/MovieFileKind.h"
#include "platform/moviefile/Owners.h"

namespace lvp::moviefile {
namespace {

using namespace lv::fourcc_literals;

constexpr int32_t kVersion = 0x00010000;
constexpr int16_t kMimeList = -18600;
constexpr int kSelectorRange = 32;  // selectors 0 to 31

struct Instance {
  lv::ComponentInstance self = nullptr;
};

lv::ComponentResult Open(Instance*, lv::ComponentInstance self) {
  auto* instance = new (std::nothrow) Instance{self};
  if (!instance) return lv::kMemFullErr;
  // Set only once the allocation has succeeded; later calls get this pointer back as their first
  // argument.
  HostSetInstanceStorage(self, instance);
  return lv::kNoErr;
}

lv::ComponentResult Close(Instance* instance, lv::ComponentInstance) {
  // A null instance does no harm here, as delete ignores it.
  delete instance;
  return lv::kNoErr;
}

// Declared ahead because the table below names it, while its body needs the dispatch table built
// from that one.
lv::ComponentResult CanDo(Instance*, int16_t selector);

lv::ComponentResult Version(Instance*) {
  return kVersion;
}

// The whole movie is added at once: no target track, and nothing left for idle calls.
lv::ComponentResult ImportFromDataRef(Instance* instance, lv::Handle dataRef,
                                      lv::FourCC dataRefType, lv::Movie movie,
                                      lv::Track targetTrack, lv::Track*, lv::TimeValue,
                                      lv::TimeValue*, int32_t, int32_t* outFlags) {
  // Cleared before the checks, so that a refused call also leaves the flags at 0.
  if (outFlags) *outFlags = 0;
  if (!instance || targetTrack) return lv::kParamErr;
  return ImportMovieFile(instance->self, dataRef, dataRefType, movie);
}

lv::ComponentResult ImportFromFile(Instance* instance, const lv::FileSpec* file, lv::Movie movie,
                                   lv::Track targetTrack, lv::Track* usedTrack,
                                   lv::TimeValue atTime, lv::TimeValue* added, int32_t inFlags,
                                   int32_t* outFlags) {
  lv::Handle dataRef = nullptr;
  lv::FourCC dataRefType = 0;
  if (lv::OSErr error = HostFileToDataRef(file, 0, &dataRef, &dataRefType)) return error;
  // This function owns the new data reference: it is disposed of on return, after the import has
  // finished with it.
  OwnedHandle owned(dataRef);
  return ImportFromDataRef(instance, dataRef, dataRefType, movie, targetTrack, usedTrack, atTime,
                           added, inFlags, outFlags);
}

lv::ComponentResult GetMimeTypes(Instance* instance, lv::Handle* mimeTypes) {
  if (!mimeTypes) return lv::kParamErr;
  return HostLoadComponentResource(instance->self, "mime"_4cc, kMimeList, mimeTypes);
}

// The data are looked at: the reader says they are its own only when they are.
lv::ComponentResult ValidateDataRef(Instance*, lv::Handle dataRef, lv::FourCC dataRefType,
                                    uint8_t* valid) {
  if (!valid) return lv::kParamErr;
  *valid = 0;
  lv::DataHandler opened = nullptr;
  // Data that cannot be opened are an answer, not an error: the call succeeds and the result stays
  // 0.
  if (HostOpenDataHandler(dataRef, dataRefType, nullptr, 0, nullptr, lv::kDataCanRead, &opened))
    return lv::kNoErr;
  OwnedInstance handler(opened);
  // Borrows the handler, so it must not outlive the owner declared above it.
  DataHandlerSource source(handler.get());
  uint64_t size = 0;
  // The order matters: Size fills in the size that the second operand passes on, and a failed Size
  // skips the inspection.
  if (source.Size(size) == 0 && IsHostMovieFile(source, size)) *valid = 1;
  return lv::kNoErr;
}

// Each WordLayout number equals the count of the handler's parameters after the instance: 8 for
// ImportFromFile, 9 for ImportFromDataRef, 0 for Version. A changed signature needs its row
// changed too. CanDo has its own layout because its selector is 16 bits wide.
constexpr lv::SelectorTable<kSelectorRange> kTable{
    lv::Row<lv::kOpenSelect, &Open, lv::WordLayout(1)>(),
    lv::Row<lv::kCloseSelect, &Close, lv::WordLayout(1)>(),
    lv::Row<lv::kCanDoSelect, &CanDo, lv::Layout({lv::kHalfWordCode})>(),
    lv::Row<lv::kVersionSelect, &Version, lv::WordLayout(0)>(),
    lv::Row<lv::kImportFromFileSelect, &ImportFromFile, lv::WordLayout(8)>(),
    lv::Row<lv::kImportFromDataRefSelect, &ImportFromDataRef, lv::WordLayout(9)>(),
    lv::Row<lv::kGetMimeTypesSelect, &GetMimeTypes, lv::WordLayout(1)>(),
    lv::Row<lv::kValidateDataRefSelect, &ValidateDataRef, lv::WordLayout(3)>(),
};
constexpr lv::DispatchTable kDispatch = kTable.Dispatch();

lv::ComponentResult CanDo(Instance*, int16_t selector) {
  // Answers from the table that dispatches, so a new row is reported without a change here.
  return lv::SupportsSelector(kDispatch, selector);
}

// Inside the host a handler is called directly; its thunk keeps exceptions in.
lv::ComponentResult CallWithStorage(void* storage, lv::ComponentParameters* params,
                                    lv::ComponentThunk handler) {
  return handler(storage, params);
}

lv::ComponentResult Dispatch(lv::ComponentParameters* params, void* storage) {
  return lv::Dispatch(kDispatch, params, storage, &CallWithStorage);
}

}  // namespace

void RegisterMovieFileReader() {
  // The version and the list ID are the ones that Version and GetMimeTypes use, so registration
  // and calls agree.
  RegisterHostEntryComponent("MovieFileReader", kMovieFileReader, &Dispatch, kVersion, kMimeList,
                             {{"video/quicktime", {"mov", "qt"}}});
}

}  // namespace lvp::moviefile
