#include "platform/moviefile/MovieFileImport.h"

#include <string>
#include <vector>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/ParseFailure.h"
#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "host/NoticeCodes.h"
#include "platform/PlatformOps.h"
#include "platform/memory/HandleBytes.h"
#include "platform/movie/Movie.h"
#include "platform/moviefile/CompressedMovie.h"
#include "platform/moviefile/DataHandlerSource.h"
#include "platform/moviefile/MissingMediaData.h"
#include "platform/moviefile/Owners.h"
#include "platform/moviefile/TopLevelScan.h"
#include "platform/resource/BuildFailure.h"
#include "platform/resource/MovieBuilder.h"

namespace lvp::moviefile {
namespace {

using namespace lv::fourcc_literals;

// The movie resource to build: the file's movie box, or the one its compressed box inflates to.
struct MovieResource {
  std::vector<uint8_t> fileBox;   // the payload of the file's movie box
  std::vector<uint8_t> inflated;  // a whole movie box, for a compressed one
  lv::ByteCursor payload;
  uint64_t offset = 0;  // where the resource's movie box lies, for the builder's offsets
  // The one offset that notices give, where the resource's offsets are not the file's.
  std::optional<uint64_t> noticeOffset;
};

void PostMalformedBox(lv::ComponentInstance importer, const lv::ParseFailure& failure,
                      uint64_t fileOffset) {
  std::string path = failure.path.Empty() ? "moov" : failure.path.Text();
  std::string offset = std::to_string(fileOffset);
  std::string sentence = lv::DescribeParseReason(failure);
  (void)HostPostImportMessage(importer, lv::kSeverityWarning, lv::kMalformedBox, path.c_str(),
                              offset.c_str(), lv::ParseReasonName(failure.reason),
                              sentence.c_str());
}

lv::OSErr ReadResource(lv::ComponentInstance importer, DataHandlerSource& source,
                       const TopLevelBox& moov, MovieResource& resource) {
  if (lv::OSErr error = ReadPayload(source, moov, resource.fileBox)) return error;
  resource.payload = lv::ByteCursor(resource.fileBox);
  // The builder counts a payload's offsets from an 8-byte header before it.
  resource.offset = moov.PayloadOffset() - lv::kBoxHeaderSize;
  if (!IsCompressed(resource.payload)) return lv::kNoErr;
  lv::ParseFailure failure;
  if (lv::OSErr error =
          InflateMovieBox(resource.payload, moov.PayloadOffset(), resource.inflated, failure)) {
    if (failure) PostMalformedBox(importer, failure, failure.offset);
    return error;
  }
  resource.payload = lv::ByteCursor(resource.inflated);
  (void)resource.payload.Skip(lv::kBoxHeaderSize);  // checked to be a movie box
  resource.offset = 0;
  resource.noticeOffset = moov.offset;
  return lv::kNoErr;
}

// The brand the file names, for applications to show: a big-endian four-character code.
void RecordBrand(lv::MovieRecord& movie, lv::FourCC brand) {
  const uint8_t bytes[4] = {uint8_t(brand >> 24), uint8_t(brand >> 16), uint8_t(brand >> 8),
                            uint8_t(brand)};
  movie.SetProperty("eat "_4cc, "brnd"_4cc, bytes);
}

}  // namespace

lv::OSErr ImportMovieFile(lv::ComponentInstance importer, lv::Handle dataRef,
                          lv::FourCC dataRefType, lv::Movie movie) {
  if (!dataRef || !movie) return lv::kParamErr;
  lv::DataHandler opened = nullptr;
  lv::OSErr error = HostOpenMovieDataHandler(dataRef, dataRefType, nullptr, 0, nullptr, nullptr,
                                             lv::kDataCanRead, &opened);
  OwnedInstance handler(opened);
  if (error) return error;
  DataHandlerSource source(handler.get());
  uint64_t fileSize = 0;
  if ((error = source.Size(fileSize))) return error;
  MovieFileLayout layout;
  if ((error = ScanTopLevel(source, fileSize, layout))) return error;
  if (!layout.movie) return lv::kNoMovieFound;
  MovieResource resource;
  if ((error = ReadResource(importer, source, *layout.movie, resource))) return error;

  auto bytes = HandleBytes(dataRef);
  lvp::DataReference given{dataRefType, {bytes.begin(), bytes.end()}};
  size_t firstTrack = movie->TrackCount();
  bool outside = false;
  resource::ClearBuildFailure();
  error = resource::BuildMovie({resource.payload.Current(), resource.payload.Remaining()},
                               resource.offset, *movie, given, outside);
  lv::ParseFailure failure;
  if (HostTakeMovieBuildFailure(&failure) && error == lv::kInvalidMovieResource)
    PostMalformedBox(importer, failure, resource.noticeOffset.value_or(failure.offset));
  if (error) return error;
  if (outside) PostMissingMediaData(importer, *movie, firstTrack, given);
  if (layout.majorBrand) RecordBrand(*movie, *layout.majorBrand);
  return lv::kNoErr;
}

}  // namespace lvp::moviefile
