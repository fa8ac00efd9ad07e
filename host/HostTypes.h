// The types that cross the seam between the import library and the host platform.
// Both sides compile against this header and HostOperations.def; nothing else is shared.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lv {

using OSErr = int16_t;            // 0 is success; host codes pass through unchanged
using ComponentResult = int32_t;  // import handlers widen their OSErr
using FourCC = uint32_t;          // first character in the most significant byte
using Fixed = int32_t;            // signed 16.16
using Fract = int32_t;            // signed 2.30
using TimeValue = int32_t;
using TimeScale = int32_t;
using TimeValue64 = int64_t;
using Boolean = uint8_t;

constexpr FourCC MakeFourCC(const char (&s)[5]) {
  return (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) |
         (FourCC(uint8_t(s[2])) << 8) | FourCC(uint8_t(s[3]));
}
namespace fourcc_literals {
constexpr FourCC operator""_4cc(const char* s, size_t n) {
  return n == 4 ? (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) |
                      (FourCC(uint8_t(s[2])) << 8) | FourCC(uint8_t(s[3]))
                : throw "a four-character code has four characters";
}
}  // namespace fourcc_literals

// A handle is real double indirection: *h is the data and may move when the handle grows,
// unless the handle is pinned.
using Handle = char**;
using Ptr = char*;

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

// The record a data reference handle of type 'hndl' holds: the handle with the data.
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
enum ImportMessageSeverity : int16_t { kSeverityInfo = 1, kSeverityWarning = 2, kSeverityError = 3 };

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
