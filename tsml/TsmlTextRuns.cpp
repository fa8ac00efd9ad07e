// The characters of a telop: text runs, entity references and line breaks.
#include "host/HostOperations.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlText.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr char kTextRunClosing[] = "</text>";
constexpr char kTextRunOpening[] = "\r\n\t\t\t<text styleID=\"%d\">";
constexpr char kLineBreak[] = "\r\n";
// Written as a plain space: TeXML declares no entity of that name.
constexpr char kNoBreakSpace[] = "nbsp";
constexpr char kSpace[] = " ";

// A mutable copy of the node's string without white space at either end.
UniqueObject TrimmedNodeString(BaseTree tree, TsmlConverter* converter) {
  UniqueObject copy = TSML_MutableCopy(converter, TSML_NodeString(tree));
  if (copy) HostStringTrimWhitespace(copy.get());
  return copy;
}

}  // namespace

void TSML_OpenTextRun(TelopSample* sample) {
  if (!sample->needTextOpen) return;
  if (sample->textOpen) TSML_AppendLiteral(sample->text.get(), kTextRunClosing);
  AppendFormat(sample->text.get(), kTextRunOpening, int(sample->currentStyleID));
  sample->textOpen = true;
  sample->needTextOpen = false;
}

void TSML_HandleText(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  TSML_OpenTextRun(sample);
  UniqueObject text = TrimmedNodeString(tree, converter);
  if (!text) return;
  TSML_EscapeForXml(converter, text.get());
  HostStringAppend(sample->text.get(), text.get());
}

void TSML_HandleEntity(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  TSML_OpenTextRun(sample);
  UniqueObject name = TrimmedNodeString(tree, converter);
  if (!name) return;
  BaseString noBreakSpace = HostConstantString(kNoBreakSpace);
  if (noBreakSpace && HostStringCompare(name.get(), noBreakSpace) == 0) {
    TSML_AppendLiteral(sample->text.get(), kSpace);
    return;
  }
  // A name holding a character that needs escaping makes no reference: it stays plain text.
  bool plain = TSML_EscapeForXml(converter, name.get()) > 0;
  TSML_AppendLiteral(sample->text.get(), plain ? "&amp;" : "&");
  HostStringAppend(sample->text.get(), name.get());
  TSML_AppendLiteral(sample->text.get(), ";");
}

void TSML_HandleBreak(BaseTree, TsmlConverter*, TelopSample* sample) {
  if (!sample) return;
  TSML_AppendLiteral(sample->text.get(), kLineBreak);
}

}  // namespace lv
