// The timed-text importer's import and validation handlers.
#pragma once

#include "timedtext/EatTx3gInstance.h"

namespace lv {

// The document stays the caller's; a null instance or document gives kParamErr. addedDuration and
// outFlags may be null. Bits are added to *outFlags, so the caller sets its starting value.
ComponentResult TimedTextImportFromHandle(EatTx3gInstance* instance, Handle document, Movie movie,
                                          Track targetTrack, Track* usedTrack, TimeValue atTime,
                                          TimeValue* addedDuration, int32_t inFlags,
                                          int32_t* outFlags);
// Makes an alias of the file and continues as TimedTextImportFromDataRef with type 'alis',
// including its messages and dialog.
ComponentResult TimedTextImportFromFile(EatTx3gInstance* instance, const FileSpec* file,
                                        Movie movie, Track targetTrack, Track* usedTrack,
                                        TimeValue atTime, TimeValue* addedDuration, int32_t inFlags,
                                        int32_t* outFlags);
// Reads the whole data before importing. Recorded error messages turn a finished import into
// kInvalidMovie; warnings or information open a dialog that holds up the return until it ends.
ComponentResult TimedTextImportFromDataRef(EatTx3gInstance* instance, Handle dataRef,
                                           FourCC dataRefType, Movie movie, Track targetTrack,
                                           Track* usedTrack, TimeValue atTime,
                                           TimeValue* addedDuration, int32_t inFlags,
                                           int32_t* outFlags);
// valid receives 128 for data that begin with an XML declaration, else 0.
ComponentResult TimedTextValidateDataRef(EatTx3gInstance* instance, Handle dataRef,
                                         FourCC dataRefType, uint8_t* valid);

// Releases what the instance's parse state owns.
void ReleaseTimedTextState(EatTx3gInstance* instance);

}  // namespace lv
