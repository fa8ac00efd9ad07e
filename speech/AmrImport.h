// The AMR narrow-band speech importer (single-channel storage format of RFC 4867, section 5).
#pragma once

#include "speech/ImportAMRInstance.h"

namespace lv {

ComponentResult AmrImportFromDataRef(ImportAMRInstance* instance, Handle dataRef,
                                     FourCC dataRefType, Movie movie, Track targetTrack,
                                     Track* usedTrack, TimeValue atTime, TimeValue* addedDuration,
                                     int32_t inFlags, int32_t* outFlags);

// valid receives 1 for AMR data, else 0.
ComponentResult AmrValidateDataRef(ImportAMRInstance* instance, Handle dataRef, FourCC dataRefType,
                                   uint8_t* valid);

// Validates a file when one is given, else the handle.
ComponentResult AmrValidate(ImportAMRInstance* instance, const FileSpec* file, Handle dataHandle,
                            uint8_t* valid);

// True when the data at the instance's data offset begin with the AMR magic.
bool IsAmrData(const ImportAMRInstance* instance, DataHandler handler);

}  // namespace lv
