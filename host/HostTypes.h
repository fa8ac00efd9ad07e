// The types that cross the seam between the import library and the host platform. Both sides
// compile against the seam's headers only: this one, HostOperations.def, ErrorCodes.def,
// NoticeCodes.def, ImportFlags.h and BaseAllocators.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/FourCC.h"

namespace lv {

using OSErr = int16_t;            // 0 is success; host codes pass through unchanged
using ComponentResult = int32_t;  // import handlers widen their OSErr
using Fixed = int32_t;            // signed 16.16
using Fract = int32_t;            // signed 2.30
using TimeValue = int32_t;
using TimeScale = int32_t;
using TimeValue64 = int64_t;
using Boolean = uint8_t;

// A handle is real double indirection: *h is the data and may move when the handle grows,
// unless the handle is pinned.
using Handle = char**;
using Ptr = char*;

// Why a box could not be read (base/ParseFailure.h).
struct ParseFailure;

// Opaque host objects. Their records are defined by the host only.
struct ComponentRecord;
struct ComponentInstanceRecord;
struct MovieRecord;
struct TrackRecord;
struct MediaRecord;
struct TimeBaseRecord;
struct UserDataRecord;
struct SampleTableRecord;
struct WarningDialogRecord;
struct LogRecord;
struct XmlParserRecord;
struct XmlRefRecord;
struct AtomContainerRecord;
struct FileRecord;

using Component = ComponentRecord*;
using ComponentInstance = ComponentInstanceRecord*;
using DataHandler = ComponentInstance;
using Movie = MovieRecord*;
using Track = TrackRecord*;
using Media = MediaRecord*;
using TimeBase = TimeBaseRecord*;
using UserData = UserDataRecord*;
using SampleTable = SampleTableRecord*;
using WarningDialog = WarningDialogRecord*;
using HostLog = LogRecord*;
using XmlParser = XmlParserRecord*;
using XmlRef = XmlRefRecord*;
using AtomContainer = AtomContainerRecord*;
using HostFile = FileRecord*;
// Objects of the base string services: reference counted, released with HostReleaseObject.
using BaseObject = const void*;
using BaseString = BaseObject;
using BaseMutableString = BaseObject;
using BaseData = BaseObject;
using BaseTree = BaseObject;
using BaseDictionary = BaseObject;
using BaseAllocator = BaseObject;

// The block a component call carries: one machine word per parameter, in declaration order.
// A layout that speaks of a four-byte handle or pointer slot is pointer-sized here.
using ParamWord = uintptr_t;
constexpr int kMaxComponentParams = 16;
struct ComponentParameters {
  uint8_t flags;
  uint8_t paramSize;  // bytes of parameters that follow
  int16_t what;       // the selector
  ParamWord params[kMaxComponentParams];
};

// A handler of a component's selector table, reached through a typed thunk that unpacks the
// parameter block into the handler's real parameters.
using ComponentThunk = ComponentResult (*)(void* storage, const ComponentParameters* params);
using ComponentDispatchEntry = ComponentResult (*)(ComponentParameters* params, void* storage);

struct ComponentDescription {
  FourCC componentType;
  FourCC componentSubType;
  FourCC componentManufacturer;
  uint32_t componentFlags;
  uint32_t componentFlagsMask;
};

// Where a file lies; the command line and the host's file services speak in paths.
struct FileSpec {
  const char* path;
};

// A sample reference as the host's movie builder and importers hand it over.
#pragma pack(push, 1)
struct SampleReferenceRecord {
  uint32_t dataOffset;
  uint32_t dataSize;
  uint32_t durationPerSample;
  uint32_t numberOfSamples;
  int16_t sampleFlags;
};
#pragma pack(pop)
static_assert(sizeof(SampleReferenceRecord) == 18);

struct FixedRect {
  int16_t top, left, bottom, right;
};
using Rect = FixedRect;

struct MatrixRecord {
  Fixed matrix[3][3];  // columns 0 and 1 are 16.16, column 2 is 2.30
};

// Severities of import messages.
enum ImportMessageSeverity : int16_t {
  kSeverityInfo = 1,
  kSeverityWarning = 2,
  kSeverityError = 3
};

// The version record that the host module exports under the name kHostVersionSymbol.
struct HostVersionRecord {
  uint32_t magic;  // kHostVersionMagic
  uint8_t major, minor, build, revision;
};
constexpr uint32_t kHostVersionMagic = 0x4C56564Eu;  // 'LVVN'
constexpr const char kHostVersionSymbol[] = "theLumivistaFileVersion";
constexpr const char kHostModuleName[] = "Lumivista.lvs";

// The dispatcher answers the function of an operation's selector, or null when the host has
// none; the caller converts it back to the operation's own type before calling it.
using HostProc = void (*)();
using HostDispatcher = HostProc (*)(uint32_t selector);
using CallComponentEntry = ComponentResult (*)(ComponentInstance, ComponentParameters*);
using CallWithStorageEntry = ComponentResult (*)(void* storage, ComponentParameters*,
                                                 ComponentThunk handler);

}  // namespace lv

// ---- types that particular operations take

#include <cstdarg>  // va_list of HostStringAppendFormat

namespace lv {

// The host's numbering of text encodings: 0x08000100 UTF-8, 0x0600 ASCII, 0x0420 code page 932
// (Shift-JIS with vendor characters).
using TextEncoding = uint32_t;

// Pin and lock flags of a handle, as HostSaveHandleState reports them.
using HandleState = uint8_t;

// A time value in a time scale.
struct TimeRecord {
  TimeValue64 value;
  TimeScale scale;
};

// An atom of an atom container is named by its offset in the container; the container itself
// is the parent of its top-level atoms.
using Atom = int32_t;
using AtomID = int32_t;
constexpr Atom kContainerAtom = 0;

// Reads length bytes at offset of a movie resource into destination: 0, -39 when fewer bytes
// remain (those are copied), -50 for an offset past the end. source is the caller's record.
using MovieResourceReader = OSErr (*)(uint32_t offset, uint32_t length, void* destination,
                                      void* source);

// What the host knows of an installed codec.
struct CodecInfo {
  uint8_t typeName[32];  // length-prefixed
  int16_t revisionLevel;
};

// The format of an audio stream.
struct AudioStreamInfo {
  double sampleRate;
  FourCC format;
  uint32_t formatFlags;
  uint32_t bytesPerPacket;
  uint32_t framesPerPacket;
  uint32_t bytesPerFrame;
  uint32_t channelsPerFrame;
  uint32_t bitsPerChannel;
};

// The import messages that the host holds.
struct ImportMessageListRecord;
using ImportMessageList = ImportMessageListRecord*;

// An event as the host's event loop hands it to a dialog; what == 0 is the null event.
struct HostEvent {
  uint16_t what;
  uint16_t modifiers;
  uint32_t when;  // in ticks
  uintptr_t message;
};

// Nodes of the base services' XML trees.
using BaseXmlNode = BaseObject;
struct BaseXmlElementInfo {
  BaseDictionary attributes;  // attribute names to values, both strings
};

// What a file specification names.
struct CatalogInfo {
  bool isFolder;
  int64_t dataSize;
};

}  // namespace lv
