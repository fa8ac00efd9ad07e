#include "import3gpp/EmbeddedTsml.h"

#include "base/FourCCs.h"
#include "host/HandleDataRef.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "host/ImportFlags.h"
#include "log/LogFiles.h"
#include "tsml/TsmlConverter.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// The uuid box's header, extended type and four bytes the document follows.
constexpr int32_t kTsmlDocumentOffset = 28;
// The band of the telops, directly under the picture.
constexpr int16_t kTextBandHeight = 36;
constexpr TimeScale kTeXmlTimeScale = 600;

// Puts a handle's pin state back as it was when the step began.
class SavedHandleState {
 public:
  SavedHandleState(Handle h, HandleState state) : h_(h), state_(state) {}
  ~SavedHandleState() { HostRestoreHandleState(h_, state_); }
  SavedHandleState(const SavedHandleState&) = delete;
  SavedHandleState& operator=(const SavedHandleState&) = delete;

 private:
  Handle h_;
  HandleState state_;
};

TsmlTrackBox TextBandUnder(Movie movie) {
  Rect bounds{};
  HostGetMovieBounds(movie, &bounds);
  return {bounds.bottom, bounds.left, int16_t(bounds.bottom + kTextBandHeight), bounds.right};
}

uint32_t MovieEndIn600(Movie movie) {
  TimeRecord end{HostGetMovieDuration(movie), HostGetMovieTimeScale(movie)};
  HostRescaleTimeRecord(&end, kTeXmlTimeScale);
  return uint32_t(end.value);
}

bool LoggingOn() {
  bool on = false;
  return LOG_ReadBoolPreference("LogTSML", &on) == 0 && on;
}

// The TeXML document of the box's TSML, logging the TSML when asked to.
OSErr ConvertBox(Handle box, Movie movie, bool logging, UniqueHandle* teXml) {
  int32_t length = HostHandleLength(box) - kTsmlDocumentOffset;
  if (length < 0) return kParamErr;
  HandleState state = 0;
  if (OSErr error = HostSaveHandleState(box, &state)) return error;
  SavedHandleState restore(box, state);
  HostPinHandle(box);
  const uint8_t* document = reinterpret_cast<const uint8_t*>(*box) + kTsmlDocumentOffset;
  if (logging) (void)LOG_WriteBytes(kTsmlLogName, document, length);
  TsmlTrackBox band = TextBandUnder(movie);
  Handle converted = nullptr;
  OSErr error = TSML_ConvertToTeXML(document, length, &converted, &band, kTeXmlTimeScale,
                                    MovieEndIn600(movie), 0);
  teXml->reset(converted);
  if (error) return error;
  return converted ? 0 : kMemFullErr;
}

}  // namespace

OSErr OpenTimedTextImporter(ComponentInstance* instance) {
  ComponentDescription looking{"eat "_4cc, "TEXT"_4cc, format::kTx3g, 0, 0};
  Component found = HostFindComponent(nullptr, &looking);
  if (!found) return kBadComponentType;
  return HostOpenComponent(found, instance);
}

OSErr ImportEmbeddedTsml(const Eat3GPPInstance& instance, Movie movie) {
  if (!instance.tsmlBox) return kParamErr;
  bool logging = LoggingOn();
  UniqueHandle teXml;
  if (OSErr error = ConvertBox(instance.tsmlBox, movie, logging, &teXml)) return error;
  if (logging) (void)LOG_WriteHandle(kTeXmlLogName, teXml.get());

  ComponentInstance opened = nullptr;
  OSErr error = OpenTimedTextImporter(&opened);
  UniqueComponent importer(opened);
  if (error) return error;
  Handle dataRef = nullptr;
  if (OSErr made = MakeHandleDataRef(teXml.get(), &dataRef)) return made;
  UniqueHandle dataRefOwner(dataRef);
  int32_t resultFlags = 0;
  // The timed-text importer does not read kImportCreateTrack: without a target track it makes
  // a new one for the whole document anyway.
  return OSErr(HostCallImportFromDataRef(importer.get(), dataRef, "hndl"_4cc, movie, nullptr,
                                         nullptr, 0, nullptr, kImportCreateTrack, &resultFlags));
}

}  // namespace lv
