/*
 * Registers the host's built-in codec components from a constant table, each row pairing a
 * description and a name with a function that makes a new instance.
 */
#include "platform/codecs/CodecComponents.h"

#include <memory>

#include "platform/codecs/AvcDecoder.h"
#include "platform/components/ComponentManager.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

struct CodecComponentRow {
  lv::ComponentDescription description;
  const char* name;
  // A plain pointer, to which a lambda without captures converts; this lets the table be
  // constexpr.
  std::unique_ptr<InternalComponent> (*make)();
};

constexpr CodecComponentRow kCodecComponents[] = {
    {{"imdc"_4cc, "avc1"_4cc, kHostManufacturer, 0, 0},
     "AvcDecoder",
     [] { return std::unique_ptr<InternalComponent>(std::make_unique<AvcDecoder>()); }},
};

}  // namespace

void RegisterCodecComponents() {
  for (const CodecComponentRow& row : kCodecComponents)
    RegisterInternalComponent(row.name, row.description, row.make);
}

}  // namespace lvp
