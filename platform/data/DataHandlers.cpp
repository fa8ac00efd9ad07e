/*
 * Registers one component per kind of data reference and opens handler instances on such
 * references. Registration walks a table that pairs each reference type with a factory. Opening
 * goes through the lookup in HostDataRefCanDo, opens the component found, sets the reference on
 * the new instance and, when reading is asked for, opens the data. Both open entry points share
 * OpenFor, which hands the instance out only after each of these steps has succeeded.
 */
#include "platform/data/DataHandlers.h"

#include <memory>

#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/FileDataHandler.h"
#include "platform/data/HandleDataHandler.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr lv::FourCC kDataHandlerType = "dhlr"_4cc;
constexpr lv::FourCC kManufacturer = "krvo"_4cc;
// Reading is the only capability; writing new media data is not offered.
using lv::kDataCanRead;

template <class T>
std::unique_ptr<InternalComponent> Make() {
  // The result converts to the base pointer, so each instantiation has the one signature that the
  // table's `make` field can hold.
  return std::make_unique<T>();
}

struct DataHandlerKind {
  lv::FourCC dataRefType;
  const char* name;
  std::unique_ptr<InternalComponent> (*make)();
};

constexpr DataHandlerKind kKinds[] = {
    {"alis"_4cc, "FileDataHandler", &Make<FileDataHandler>},
    {"hndl"_4cc, "HandleDataHandler", &Make<HandleDataHandler>},
};

struct InstanceCloser {
  void operator()(lv::ComponentInstanceRecord* ci) const { HostCloseComponent(ci); }
};
using UniqueInstance = std::unique_ptr<lv::ComponentInstanceRecord, InstanceCloser>;

lv::OSErr OpenFor(lv::Handle dataRef, lv::FourCC dataRefType, int32_t flags,
                  lv::DataHandler* handler) {
  if (!handler) return lv::kParamErr;
  *handler = nullptr;
  // Flags of 0 pass this test: the instance is then bound to its reference but not opened for
  // reading.
  if (!dataRef || (flags & ~kDataCanRead)) return lv::kParamErr;
  // A reference type of 0 finds no component either, so it ends as kBadComponentType and not as
  // kParamErr.
  lv::Component component = HostDataRefCanDo(dataRef, dataRefType, kDataCanRead);
  if (!component) return lv::kBadComponentType;  // no handler for the type
  lv::ComponentInstance opened = nullptr;
  if (lv::OSErr error = HostOpenComponent(component, &opened)) return error;
  // Owned from here on, so that each early return below closes the instance; release() at the end
  // passes it to the caller.
  UniqueInstance instance(opened);
  DataHandler* data = InternalOf<DataHandler>(opened);
  if (!data) return lv::kBadComponentType;
  // The reference has to be set before the open: a file handler opens the path it took from it.
  if (lv::OSErr error = data->SetDataRef(dataRef)) return error;
  if (flags & kDataCanRead) {
    if (lv::OSErr error = data->OpenForRead()) return error;
  }
  *handler = instance.release();
  return 0;
}

}  // namespace

void RegisterDataHandlers() {
  for (const DataHandlerKind& kind : kKinds) {
    lv::ComponentDescription description{kDataHandlerType, kind.dataRefType, kManufacturer, 0, 0};
    RegisterInternalComponent(kind.name, description, kind.make);
  }
}

}  // namespace lvp

// The reference itself is not looked at: a handler takes any reference of its type.
lv::Component lvp::HostDataRefCanDo(lv::Handle, lv::FourCC dataRefType, int32_t flags) {
  if (flags & ~kDataCanRead) return nullptr;
  lv::ComponentDescription looking{kDataHandlerType, dataRefType, kManufacturer, 0, 0};
  // Type and manufacturer are those used at registration, with the reference type as the subtype.
  // A zero type is answered with null before any search.
  return dataRefType ? HostFindComponent(nullptr, &looking) : nullptr;
}

// Local data needs neither the anchor, the time base nor the movie's context.
lv::OSErr lvp::HostOpenMovieDataHandler(lv::Handle dataRef, lv::FourCC dataRefType, lv::Handle,
                                        lv::FourCC, lv::TimeBase, void*, int32_t flags,
                                        lv::DataHandler* handler) {
  return OpenFor(dataRef, dataRefType, flags, handler);
}

lv::OSErr lvp::HostOpenDataHandler(lv::Handle dataRef, lv::FourCC dataRefType, lv::Handle,
                                   lv::FourCC, lv::TimeBase, int32_t flags,
                                   lv::DataHandler* handler) {
  return OpenFor(dataRef, dataRefType, flags, handler);
}
