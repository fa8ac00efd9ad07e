// An empty sample that fills the gap before a telop.
#include "tsml/TsmlColors.h"
#include "tsml/TsmlHandlers.h"

namespace lv {
namespace {

// The font table is empty here, so style 1 names no font and the one text run that uses it holds
// no characters. Each doubled percent sign prints as one, which turns a red value of 100 into
// "100%".
constexpr char kSilence[] =
    "\t<!-- SILENCE -->\r\n"
    "\t<sample duration=\"%d\">\r\n"
    "\t\t<description format=\"tx3g\" horizontalJustification=\"Left\" "
    "verticalJustification=\"Top\" backgroundColor=\"%d%%, %d%%, %d%%, 100%%\">\r\n"
    "\t\t\t<defaultTextBox/>\r\n"
    "\t\t\t<fontTable></fontTable>\r\n"
    "\t\t\t<sharedStyles>\r\n"
    "\t\t\t\t<style id=\"1\">{}</style>\r\n"
    "\t\t\t</sharedStyles>\r\n"
    "\t\t</description>\r\n"
    "\t\t<sampleData>\r\n"
    "\t\t\t<text styleID=\"1\">\r\n"
    "\t\t\t</text>\r\n"
    "\t\t</sampleData>\r\n"
    "\t</sample>\r\n";

}  // namespace

void TSML_WriteSilence(TsmlConverter* converter, uint32_t duration) {
  // A gap of zero leaves the output as it was, with no sample of zero duration in it.
  if (duration == 0) return;
  ColorPercentages background = TSML_Percentages(converter->backgroundColor);
  AppendFormat(converter->output.get(), kSilence, int(duration), background.red, background.green,
               background.blue);
}

}  // namespace lv
