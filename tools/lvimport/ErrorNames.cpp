#include "tools/lvimport/ErrorNames.h"

#include <algorithm>
#include <array>

namespace lvimport {
namespace {

// Codes that importers, the host and the host binding return; host codes pass through the
// importers unchanged, so they are listed here too.
constexpr auto kErrorNames = std::to_array<ErrorName>({
    {0, "noErr", "the file was imported"},
    {-4, "unimpErr", "an importer or operation that this build does not have yet was needed"},
    {-43, "fnfErr", "the file does not exist"},
    {-50, "paramErr", "a value is out of range or a box the file needs is missing"},
    {-108, "memFullErr", "there is not enough memory"},
    {-123, "fragmentSequenceErr",
     "a movie fragment is out of sequence or names a track the movie does not have"},
    {-128, "userCanceledErr", "the import was cancelled"},
    {-192, "resNotFound", "a resource that the importer needs is not registered"},
    {-666, "noSampleDescriptionErr", "a movie fragment names no sample description"},
    {-1310, "offsetTooLargeErr",
     "the file needs reads beyond 4 GB, which its data handler cannot make"},
    {-2002, "invalidMovieResource", "the file's movie box is malformed"},
    {-2003, "noImporterFound", "no importer accepts this file"},
    {-2010, "invalidMovie",
     "the movie could not be built: a codec configuration is unusable or the importer "
     "reported errors"},
    {-2041, "badSoundDescription", "a sound description in the file cannot be translated"},
    {-2042, "cantOpenHandler", "a data handler or the plug-in library cannot be opened"},
    {-2048, "noMovieFound", "the file holds no movie the importer can read"},
    {-2072, "badComponentInstance", "the importer instance is not open"},
    {-2094, "hostEntryMissing", "the host module lacks one of the entries the importers need"},
    {-2095, "hostNotBound", "the importers could not find or load the host module"},
    {-2101, "missingXmlElement", "a required element of the timed-text document is missing"},
    {-2149, "dataNotAvailable", "the data is not there yet"},
    {-2158, "xmlNotWellFormed", "the embedded timed-text document is not well-formed XML"},
    {-5408, "dataStalled", "the file stopped growing while its fragments were awaited"},
    {-9464, "mediaTooLong", "the media would last longer than its time scale can count"},
    {int32_t(0x80008002u), "badComponentSelector",
     "the importer does not implement the operation that was asked of it"},
});

}  // namespace

ErrorName DescribeResult(int32_t code) {
  auto row = std::find_if(kErrorNames.begin(), kErrorNames.end(),
                          [code](const ErrorName& e) { return e.code == code; });
  if (row != kErrorNames.end()) return *row;
  return {code, "unknownErr", "the import failed with a code that this program does not know"};
}

}  // namespace lvimport
