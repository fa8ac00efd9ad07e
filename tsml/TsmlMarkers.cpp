// Marked spans: links and highlights over their content, each between two new markers.
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlText.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr char kMarker[] = "<marker id=\"%d\"/>";
constexpr char kLinkOpening[] = "\t\t\t<link startMarker=\"%d\" endMarker=\"%d\" href=\"";
constexpr char kLinkClosing[] = "\"/>\r\n";
constexpr char kHighlight[] = "\t\t\t<highlight startMarker=\"%d\" endMarker=\"%d\"/>\r\n";

struct MarkerSpan {
  int16_t start;
  int16_t end;
  // Marker numbers run out after 32767; a span that reaches past them names no range.
  bool Usable() const { return 1 <= start && start < end; }
};

MarkerSpan WriteMarkedSpan(BaseTree element, TsmlConverter* converter, TelopSample* sample) {
  MarkerSpan span{sample->nextMarkerID, 0};
  TSML_OpenTextRun(sample);
  TSML_WriteMarker(sample);
  TSML_WalkChildren(element, converter, sample);
  span.end = sample->nextMarkerID;
  TSML_WriteMarker(sample);
  return span;
}

}  // namespace

void TSML_WriteMarker(TelopSample* sample) {
  AppendFormat(sample->text.get(), kMarker, int(sample->nextMarkerID));
  sample->nextMarkerID = int16_t(sample->nextMarkerID + 1);
}

// A link without a target keeps its markers but writes no link.
void TSML_HandleLink(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  MarkerSpan span = WriteMarkedSpan(tree, converter, sample);
  BaseString href = TSML_AttributeValue(tree, "href");
  if (!span.Usable() || !href) return;
  AppendFormat(sample->links.get(), kLinkOpening, int(span.start), int(span.end));
  TSML_AppendEscaped(converter, sample->links.get(), href);
  TSML_AppendLiteral(sample->links.get(), kLinkClosing);
}

void TSML_HandleHighlight(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  MarkerSpan span = WriteMarkedSpan(tree, converter, sample);
  if (!span.Usable()) return;
  AppendFormat(sample->links.get(), kHighlight, int(span.start), int(span.end));
}

}  // namespace lv
