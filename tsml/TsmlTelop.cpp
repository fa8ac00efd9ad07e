// One telop as one TeXML sample: its description with a style per span, then its sample data
// with text runs, markers, links and highlights.
#include "host/HostOperations.h"
#include "tsml/TsmlColors.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlText.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr char kSampleOpening[] = "\t<sample duration=\"%d\">\r\n";
// The conversions take three background percentages, the font name and three text percentages, in
// that order. Style 1 is written here because a new TelopSample starts with currentStyleID 1 and
// nextStyleID 2. The sharedStyles element stays open so that spans met later can append their own
// style lines.
constexpr char kDescription[] =
    "\t\t<description format=\"tx3g\" horizontalJustification=\"Left\" "
    "verticalJustification=\"Top\" backgroundColor=\"%d%%, %d%%, %d%%, 100%%\">\r\n"
    "\t\t\t<defaultTextBox/>\r\n"
    "\t\t\t<fontTable><font id=\"1\" name=\"%s\"/></fontTable>\r\n"
    "\t\t\t<sharedStyles>\r\n"
    "\t\t\t\t<style id=\"1\">{font-table: 1}{color: %d%%, %d%%, %d%%, 100%%}</style>\r\n";
// The font that holds the carriers' emoji at the private-use code points of the text.
constexpr char kEmojiFontName[] = "KDDI Emoji";
constexpr char kDescriptionClosing[] = "\t\t\t</sharedStyles>\r\n\t\t</description>\r\n";
constexpr char kSampleDataWithWrap[] = "\t\t<sampleData wrap=\"";
constexpr char kAttributeEnd[] = "\">";
constexpr char kSampleData[] = "\t\t<sampleData>";
constexpr char kTextRunClosing[] = "</text>\r\n";
constexpr char kSampleClosing[] = "\t\t</sampleData>\r\n\t</sample>\r\n";

// On failure the conversion is marked out of memory and the telop writes nothing; strings already
// made are released with the sample.
bool MakeStrings(TsmlConverter* converter, TelopSample* sample) {
  for (UniqueObject* string : {&sample->header, &sample->styles, &sample->text, &sample->links}) {
    string->reset(HostStringCreateMutable(converter->allocator, 0));
    if (!*string) {
      converter->outOfMemory = true;
      return false;
    }
  }
  return true;
}

}  // namespace

// Styles, text and links grow side by side during one walk, because a span found in the middle of
// the text needs its style line in the description, ahead of the sample data. For the content
// a<u>b</u>, the walk writes "a" in a run with style 1, adds style 2 to the styles, then closes
// that run and opens one with style 2 for "b". The parts are therefore joined after the walk.
void TSML_WriteTelop(BaseTree telop, TsmlConverter* converter, uint32_t duration) {
  TelopSample sample;
  if (!MakeStrings(converter, &sample)) return;
  BaseString wrap = TSML_AttributeValue(telop, "wrap");

  AppendFormat(sample.header.get(), kSampleOpening, int(duration));
  ColorPercentages background = TSML_Percentages(converter->backgroundColor);
  ColorPercentages text = TSML_Percentages(converter->textColor);
  AppendFormat(sample.styles.get(), kDescription, background.red, background.green, background.blue,
               kEmojiFontName, text.red, text.green, text.blue);
  if (wrap) {
    TSML_AppendLiteral(sample.text.get(), kSampleDataWithWrap);
    TSML_AppendEscaped(converter, sample.text.get(), wrap);
    TSML_AppendLiteral(sample.text.get(), kAttributeEnd);
  } else {
    TSML_AppendLiteral(sample.text.get(), kSampleData);
  }
  // With needTextOpen set, the first text opens a run in style 1. A telop without children opens
  // none.
  if (HostTreeChildCount(telop) > 0) {
    sample.needTextOpen = true;
    sample.textOpen = false;
    TSML_WalkChildren(telop, converter, &sample);
  }

  BaseMutableString output = converter->output.get();
  HostStringAppend(output, sample.header.get());
  HostStringAppend(output, sample.styles.get());
  TSML_AppendLiteral(output, kDescriptionClosing);
  HostStringAppend(output, sample.text.get());
  // A run is closed when the next one opens, so the last is still open here. It must end before
  // the links, which are siblings of the text runs.
  if (sample.textOpen) TSML_AppendLiteral(output, kTextRunClosing);
  HostStringAppend(output, sample.links.get());
  TSML_AppendLiteral(output, kSampleClosing);
}

}  // namespace lv
