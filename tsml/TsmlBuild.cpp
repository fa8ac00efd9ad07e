// The TeXML text of a parsed TSML tree.
#include "host/HostOperations.h"
#include "tsml/TsmlConverter.h"
#include "tsml/TsmlHandlers.h"

namespace lv {

BaseString TSML_BuildTeXML(const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           BaseTree tree) {
  BaseAllocator allocator = DefaultAllocator();
  if (!allocator || !box || !tree) return nullptr;
  TsmlConverter converter;
  converter.trackBox = *box;
  converter.timeScale = timeScale;
  converter.defaultEnd = defaultEnd;
  converter.allocator = allocator;
  converter.output.reset(HostStringCreateMutable(allocator, 0));
  if (!converter.output) return nullptr;
  TSML_WalkChildren(tree, &converter, nullptr);
  // The walk returns nothing, so a failed allocation inside it shows only in this flag; without
  // the test an incomplete document would be handed out.
  if (converter.outOfMemory) return nullptr;
  // The mutable buffer stays with the converter; the copy belongs to the caller.
  return HostStringCopy(allocator, converter.output.get());
}

}  // namespace lv
