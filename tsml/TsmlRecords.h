// The state of one TSML conversion and of the TeXML sample being built for one telop.
#pragma once

#include <cstdint>

#include "host/BaseServices.h"
#include "timedtext/TextRecords.h"
#include "tsml/TsmlConverter.h"

namespace lv {

struct TsmlConverter {
  RGB16Color textColor{0, 0, 0};  // the high byte of each component holds the 8-bit value
  RGB16Color backgroundColor{0xFF00, 0xFF00, 0xFF00};
  TsmlTrackBox trackBox{};
  uint32_t timeScale = 0;
  UniqueObject output;  // mutable string: the TeXML document being built
  uint32_t defaultEnd = 0;
  BaseAllocator allocator = nullptr;  // makes every string of the conversion
  int32_t nesting = 0;                // element levels entered by the walk
  bool inTrack = false;               // within the tsml element that writes the track
  bool trackWritten = false;          // a document has one track
  // A string could not be made: the text would lack content, so the conversion has no result.
  bool outOfMemory = false;
};

struct TelopSample {
  UniqueObject header;  // the sample's opening line
  UniqueObject styles;  // the description up to and including its shared styles
  UniqueObject text;    // the sample data: opening tag, text runs, markers
  UniqueObject links;   // link and highlight lines
  int16_t currentStyleID = 1;
  int16_t nextStyleID = 2;
  int16_t nextMarkerID = 1;
  bool needTextOpen = false;  // a new text run must open before more text is written
  bool textOpen = false;      // a text run element is open in `text`
};

// One element level entered by the walk, refused beyond kTsmlMaxNesting.
class TsmlNestingLevel {
 public:
  explicit TsmlNestingLevel(TsmlConverter* converter)
      : converter_(converter), entered_(converter->nesting < kTsmlMaxNesting) {
    if (entered_) ++converter_->nesting;
  }
  ~TsmlNestingLevel() {
    if (entered_) --converter_->nesting;
  }
  TsmlNestingLevel(const TsmlNestingLevel&) = delete;
  TsmlNestingLevel& operator=(const TsmlNestingLevel&) = delete;

  bool Entered() const { return entered_; }

 private:
  TsmlConverter* converter_;
  bool entered_;
};

}  // namespace lv
