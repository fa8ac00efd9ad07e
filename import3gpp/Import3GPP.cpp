#include "import3gpp/Import3GPP.h"

#include "base/FourCCs.h"
#include "fragments/FragmentDriver.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "host/ImportFlags.h"
#include "import3gpp/Brands.h"
#include "import3gpp/EmbeddedTsml.h"
#include "import3gpp/ImportMessages.h"
#include "import3gpp/MovieResourceSource.h"
#include "import3gpp/PropertyUserData.h"
#include "import3gpp/TopLevelScan.h"
#include "import3gpp/TrackAdjustments.h"
#include "log/LogFiles.h"
#include "translate/MovieRewriter.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// What one import holds until it returns: the open data handler and the movie resource.
struct ImportRun {
  Handle dataRef;
  FourCC dataRefType;
  Movie movie;
  int32_t inFlags;
  int32_t* outFlags;
  UniqueComponent handler;
  UniqueHandle resource;
  TranslationReport report;  // why the movie box could not be read, and where its boxes were
};

OSErr OpenDataHandler(ImportRun& run) {
  DataHandler opened = nullptr;
  OSErr error =
      HostOpenMovieDataHandler(run.dataRef, run.dataRefType, nullptr, 0, nullptr,
                               HostGetMovieDataHandlerContext(run.movie, 0), kDataCanRead, &opened);
  run.handler.reset(opened);
  if (error) return error;
  return HostDataOpenForRead(run.handler.get());
}

// The user preference under which a track whose sample description cannot be translated is
// passed over, with a notice, instead of failing the import.
constexpr char kLenientPreference[] = "EatLenient";

bool ImportsLeniently() {
  bool on = false;
  return LOG_ReadBoolPreference(kLenientPreference, &on) == 0 && on;
}

// Has the movie box rewritten for the host: the resource holds the movie box, then the
// rewritten resource, or the movie box still when the rewriting failed.
OSErr TranslateMovieBox(Eat3GPPInstance& instance, ImportRun& run) {
  run.resource.reset(instance.movieBox);
  instance.movieBox = nullptr;
  Handle resource = run.resource.get();  // the run owns it while it is rewritten
  run.report.movieOffset = uint64_t(instance.movieBoxOffset);
  OSErr error = TranslateMovieResource(&resource, instance.self, instance.brand, ImportsLeniently(),
                                       &run.report);
  if (resource != run.resource.get()) {  // rewritten: the movie box is released already
    (void)run.resource.release();
    run.resource.reset(resource);
  }
  if (error == kInvalidMovieResource && run.report.failure)
    PostMalformedBox(instance.self, run.report.failure,
                     run.report.movieOffset + run.report.failure.offset);
  return error;
}

// The media data stay in the file: the host finds them through the import's data reference.
OSErr BuildMovie(const Eat3GPPInstance& instance, ImportRun& run) {
  MovieResourceSource source{run.resource.get(), uint32_t(HostHandleLength(run.resource.get()))};
  int32_t flags = kBuildIntoMovie | (HostGetMovieActive(run.movie) ? kBuildMovieActive : 0);
  Boolean note = 0;
  OSErr error = HostBuildMovieFromResource(&run.movie, flags, &note, &ReadMovieResourceBytes,
                                           &source, run.dataRef, run.dataRefType);
  ParseFailure failure;
  if (HostTakeMovieBuildFailure(&failure) && error == kInvalidMovieResource) {
    // The resource's boxes lie elsewhere in the file's movie box; the one that failed is found
    // again where it came from.
    uint64_t source = run.report.SourceOffsetOf(failure.offset);
    PostMalformedBox(instance.self, failure,
                     run.report.movieOffset + (source == UINT64_MAX ? 0 : source));
  }
  return error;
}

// Only the operator families carry their user data in a property box.
OSErr TranslateOwnUserData(const Eat3GPPInstance& instance, Movie movie) {
  bool operatorBrand = instance.brand == brand::kAmc || instance.brand == brand::kKddi;
  if (!operatorBrand || !instance.propBox) return 0;
  int brandIndex = FindBrandIndex(kKnownBrands.data(), int(kKnownBrands.size()), instance.brand);
  const TranslationSet* set =
      PickTranslationSet(kTranslationSets.data(), kTranslationSetCount, brandIndex);
  return TranslatePropertyBox(set, movie, instance.propBox);
}

// The brand the import settled on, for applications to show: a big-endian four-character code.
OSErr RecordBrand(Movie movie, FourCC brand) {
  const uint8_t bytes[4] = {uint8_t(brand >> 24), uint8_t(brand >> 16), uint8_t(brand >> 8),
                            uint8_t(brand)};
  return HostSetMovieProperty(movie, "eat "_4cc, "brnd"_4cc, sizeof bytes, bytes);
}

// The movie fragments after the movie box; only the errors that MFH_FailsImport names fail the
// import. While the file is still arriving the fragment state keeps the data handler for the
// idle calls.
OSErr ImportFragments(Eat3GPPInstance& instance, ImportRun& run) {
  Boolean closeDataHandler = 1;
  OSErr error = MFH_Import(run.resource.get(), instance.brand, run.handler.get(), run.movie,
                           run.inFlags, run.outFlags, &instance.fragmentState, &closeDataHandler);
  if (!closeDataHandler) (void)run.handler.release();
  return MFH_FailsImport(error) ? error : OSErr(0);
}

OSErr ImportMovie(Eat3GPPInstance& instance, ImportRun& run) {
  int64_t position = 0;
  if (OSErr error = ScanTopLevelBoxes(&instance, run.handler.get(), &position)) return error;
  if (!instance.movieBox) return kNoMovieFound;
  if (OSErr error = TranslateMovieBox(instance, run)) return error;
  if (OSErr error = BuildMovie(instance, run)) return error;
  if (instance.brand == brand::kAmc && instance.tsmlBox) {
    if (OSErr error = ImportEmbeddedTsml(instance, run.movie)) return error;
  }
  if (OSErr error = AdjustImportedTracks(run.movie)) return error;
  if (OSErr error = TranslateOwnUserData(instance, run.movie)) return error;
  if (OSErr error = RecordBrand(run.movie, instance.brand)) return error;
  return ImportFragments(instance, run);
}

}  // namespace

ComponentResult Import3GPP(Eat3GPPInstance* instance, Handle dataRef, FourCC dataRefType,
                           Movie movie, Track targetTrack, Track*, TimeValue, TimeValue*,
                           int32_t inFlags, int32_t* outFlags) {
  if (!instance || !dataRef || !movie || targetTrack) {
    SettleImportMessages(kParamErr);
    return kParamErr;
  }
  if (outFlags) *outFlags = 0;
  ImportRun run{dataRef, dataRefType, movie, inFlags, outFlags, nullptr, nullptr, {}};
  OSErr result = OpenDataHandler(run);
  if (result == 0) {
    HostClearImportMessages(nullptr);
    result = ImportMovie(*instance, run);
    if (result == kNoMovieFound) PostNoMovieNotices(run.movie, instance->self);
  }
  SettleImportMessages(result);
  return result;
}

}  // namespace lv
