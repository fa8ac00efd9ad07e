// Spans with a style of their own: font colours and underlines. Every span gets a new style,
// numbered from 2 in document order, and the text after it returns to the enclosing style.
#include "tsml/TsmlColors.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr char kStyleLine[] =
    "\t\t\t\t<style id=\"%d\">{font-table: 1}{color: %d%%, %d%%, %d%%, 100%%}%s</style>\r\n";
constexpr char kPlain[] = "";
constexpr char kUnderline[] = "{text-decoration: underline}";

void WriteStyledSpan(BaseTree element, TsmlConverter* converter, TelopSample* sample,
                     RGB16Color color, const char* decoration) {
  int16_t enclosingStyleID = sample->currentStyleID;
  sample->needTextOpen = true;
  ColorPercentages percentages = TSML_Percentages(color);
  AppendFormat(sample->styles.get(), kStyleLine, int(sample->nextStyleID), percentages.red,
               percentages.green, percentages.blue, decoration);
  sample->currentStyleID = sample->nextStyleID;
  sample->nextStyleID = int16_t(sample->nextStyleID + 1);
  TSML_WalkChildren(element, converter, sample);
  sample->currentStyleID = enclosingStyleID;
  sample->needTextOpen = true;
}

}  // namespace

// Without a usable colour the span's style is black while the text colour stays the
// enclosing one.
void TSML_HandleFont(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  RGB16Color enclosingColor = converter->textColor;
  RGB16Color color{0, 0, 0};
  BaseString value = TSML_AttributeValue(tree, "color");
  if (value && TSML_ReadHexColor(value, &color)) converter->textColor = color;
  WriteStyledSpan(tree, converter, sample, color, kPlain);
  converter->textColor = enclosingColor;
}

void TSML_HandleUnderline(BaseTree tree, TsmlConverter* converter, TelopSample* sample) {
  if (!sample) return;
  WriteStyledSpan(tree, converter, sample, converter->textColor, kUnderline);
}

}  // namespace lv
