// Which handler takes a node: one table for every depth of the document. Elements that no
// row names are transparent, their content handled as if it stood in their place.
#include "host/HostOperations.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

struct NodeRow {
  int32_t kind;
  const char* name;  // none: any node of the kind
  TsmlNodeHandler handler;
};

// Tried in order; the first row that matches takes the node.
constexpr NodeRow kNodeRows[] = {
    {kXmlTextNode, nullptr, TSML_HandleText},
    {kXmlCDataNode, nullptr, TSML_HandleText},  // its characters are text like any other
    {kXmlElementNode, "tsml", TSML_HandleTsml},
    {kXmlElementNode, "body", TSML_HandleBody},
    {kXmlElementNode, "layout", TSML_HandleLayout},
    {kXmlElementNode, "font", TSML_HandleFont},
    {kXmlElementNode, "u", TSML_HandleUnderline},
    {kXmlElementNode, "br", TSML_HandleBreak},
    {kXmlElementNode, "a", TSML_HandleLink},
    {kXmlElementNode, "rev", TSML_HandleHighlight},
    {kXmlEntityReferenceNode, nullptr, TSML_HandleEntity},
};

}  // namespace

void TSML_HandleNode(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  for (const NodeRow& row : kNodeRows) {
    if (TSML_IsNode(tree, row.kind, row.name)) {
      row.handler(tree, converter, sample);
      return;
    }
  }
  TSML_WalkChildren(tree, converter, sample);
}

void TSML_WalkChildren(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  TsmlNestingLevel level(converter);
  if (!level.Entered() || converter->outOfMemory) return;
  int32_t count = HostTreeChildCount(tree);
  for (int32_t i = 0; i < count && !converter->outOfMemory; ++i) {
    if (BaseTree child = HostTreeChildAtIndex(tree, i)) TSML_HandleNode(child, converter, sample);
  }
}

}  // namespace lv
