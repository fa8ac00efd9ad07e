// Where everything of a movie's timeline picture goes: positions in pixels and the words to
// show, computed from the movie, with what is too dense to see gathered into aggregates so that
// the picture stays the same size however many samples, edits, cues or fragments there are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"

namespace lvimport {

struct AxisTick {
  double x = 0;
  std::string label;
};

struct EditBar {
  double x = 0, width = 0;
  bool empty = false;
  uint32_t edits = 1;  // more than 1: segments too narrow to draw alone, gathered
  std::string label;   // shown when it fits: the empty duration, a rate other than 1
  std::string detail;  // the full description, as the bar's tooltip
};

struct CueBox {
  double x = 0, width = 0;
  uint32_t cues = 1;  // more than 1: cues too close to draw apart
  std::string text;   // the beginning of the text, cut to the box; empty when it does not fit
  std::string detail;
};

struct Lane {
  uint32_t trackID = 0;
  double y = 0;  // top
  std::string label;
  std::string detail;
  std::vector<EditBar> edits;
  std::vector<double> syncTicks;  // x of the sync samples, at most one per few pixels
  std::vector<CueBox> cues;
};

struct FragmentMark {
  double x = 0;
  uint32_t number = 0;  // from 1, in file order
  uint32_t fragments = 1;
  bool labelled = false;
};

struct TimelineLayout {
  double width = 0, height = 0;
  double plotLeft = 0, plotRight = 0;
  double axisY = 0;  // the axis line
  double lanesTop = 0, lanesBottom = 0;
  double laneHeight = 0;
  std::string title;
  std::string facts;  // duration, brand, time scale, tracks
  std::vector<AxisTick> ticks;
  std::vector<Lane> lanes;
  std::vector<FragmentMark> fragments;
};

struct TimelineSource {
  std::string name;                           // the title when the movie has none
  std::span<const uint64_t> fragmentOffsets;  // file offsets of the 'moof' boxes, in order
};

TimelineLayout LayOutTimeline(const lv::MovieRecord& movie, const TimelineSource& source);

// Seconds as an axis of `span` seconds shows them, with the precision its step needs.
std::string AxisLabel(double seconds, double step, double span);
// The step between axis ticks for a picture of that many seconds: at most about ten ticks.
double AxisStep(double seconds);

}  // namespace lvimport
