// The document's frame: the track element, the layout's colours and the body's telops with
// the silences between them.
#include "host/HostOperations.h"
#include "tsml/TsmlColors.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlText.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr char kTrackOpening[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<?lumivista type=\"application/x-lumivista-tx3g\"?>\r\n"
    "<text3GTrack trackWidth=\"%d.0\" trackHeight=\"%d.0\" language=\"%s\" "
    "transform=\"translate(0,%d)\" timeScale=\"%d\">\r\n";
constexpr char kTrackClosing[] = "</text3GTrack>\r\n";
constexpr char kLanguage[] = "jpn";

// A layout child's colour attribute, read into *color when it is usable.
struct LayoutRow {
  const char* element;
  const char* attribute;
  RGB16Color TsmlConverter::*color;
};
constexpr LayoutRow kLayoutRows[] = {
    {"region", "background-color", &TsmlConverter::backgroundColor},
    {"font", "color", &TsmlConverter::textColor},
};

}  // namespace

// One track per document: a tsml element within the first one is transparent, one after it is
// passed over.
void TSML_HandleTsml(BaseTree tree, TsmlConverter* converter, TelopSample*) {
  if (converter->inTrack) {
    TSML_WalkChildren(tree, converter, nullptr);
    return;
  }
  if (converter->trackWritten) return;
  converter->inTrack = true;
  converter->trackWritten = true;
  const TsmlTrackBox& box = converter->trackBox;
  AppendFormat(converter->output.get(), kTrackOpening, box.right - box.left, box.bottom - box.top,
               kLanguage, int(box.top), int(converter->timeScale));
  TSML_WalkChildren(tree, converter, nullptr);
  TSML_AppendLiteral(converter->output.get(), kTrackClosing);
  converter->inTrack = false;
}

void TSML_HandleLayout(BaseTree tree, TsmlConverter* converter, TelopSample*) {
  TsmlNestingLevel level(converter);
  if (!level.Entered()) return;
  int32_t count = HostTreeChildCount(tree);
  for (int32_t i = 0; i < count; ++i) {
    BaseTree child = HostTreeChildAtIndex(tree, i);
    for (const LayoutRow& row : kLayoutRows) {
      if (!TSML_IsNode(child, kXmlElementNode, row.element)) continue;
      if (BaseString value = TSML_AttributeValue(child, row.attribute)) {
        TSML_ReadHexColor(value, &(converter->*row.color));
      }
      break;
    }
  }
}

// Telops outside the track would make samples of no track: they are passed over.
void TSML_HandleBody(BaseTree tree, TsmlConverter* converter, TelopSample*) {
  TsmlNestingLevel level(converter);
  if (!level.Entered() || !converter->inTrack) return;
  uint32_t lastEnd = 0;
  int32_t count = HostTreeChildCount(tree);
  for (int32_t i = 0; i < count && !converter->outOfMemory; ++i) {
    BaseTree child = HostTreeChildAtIndex(tree, i);
    if (!TSML_IsNode(child, kXmlElementNode, "telop")) continue;
    BaseTree next = i + 1 < count ? HostTreeChildAtIndex(tree, i + 1) : nullptr;
    TelopTiming timing = TSML_TelopTiming(child, next, converter->defaultEnd, converter->timeScale);
    if (timing.begin > lastEnd) TSML_WriteSilence(converter, timing.begin - lastEnd);
    TSML_WriteTelop(child, converter, timing.duration);
    lastEnd = timing.begin + timing.duration;
  }
}

}  // namespace lv
