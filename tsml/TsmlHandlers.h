// The converter's node handlers. Each takes a node's tree, the conversion and the sample of
// the telop being written (none outside a telop).
#pragma once

#include <cstdint>

#include "tsml/TsmlRecords.h"

namespace lv {

using TsmlNodeHandler = void (*)(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

void TSML_HandleNode(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_WalkChildren(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

void TSML_HandleTsml(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleLayout(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleBody(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

struct TelopTiming {
  uint32_t begin;  // in the document's time scale
  uint32_t duration;
};
// The telop ends no later than `next` begins, when `next` is an element with a begin.
TelopTiming TSML_TelopTiming(BaseTree telop, BaseTree next, uint32_t defaultEnd,
                             uint32_t timeScale);
void TSML_WriteSilence(TsmlConverter* converter, uint32_t duration);
void TSML_WriteTelop(BaseTree telop, TsmlConverter* converter, uint32_t duration);

void TSML_OpenTextRun(TelopSample* sample);
void TSML_HandleText(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleEntity(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleBreak(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

void TSML_HandleFont(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleUnderline(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

void TSML_WriteMarker(TelopSample* sample);
void TSML_HandleLink(BaseTree tree, TsmlConverter* converter, TelopSample* sample);
void TSML_HandleHighlight(BaseTree tree, TsmlConverter* converter, TelopSample* sample);

}  // namespace lv
