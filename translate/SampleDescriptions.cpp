// The sample description atom ('stsd'): sound entries become the host's sound descriptions,
// AVC and H.263 entries new video descriptions, other video entries (MPEG-4 visual) are edited
// in place and sized from their decoder configuration; entries of other media are copied.

#include <optional>

#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/EsDescriptor.h"
#include "translate/NativeVideoDescription.h"
#include "translate/PassedOverTracks.h"
#include "translate/RewriteContexts.h"
#include "translate/SoundDescriptions.h"
#include "translate/VideoDescriptions.h"
#include "translate/VideoEntryLayout.h"
#include "translate/VisualHeader.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint32_t kStsdHeaderSize = 16;  // atom header, version and flags, entry count
constexpr uint32_t kEntryHeaderSize = kBoxHeaderSize;
constexpr BoxSizeRule kEntryAtoms = kCompactBoxes;
constexpr uint32_t kSizeField = 0;
constexpr OSErr kBuilderFoundNoConfig = -1;

struct SoundBuilder {
  OSErr (*test)(Handle entry, bool* yes);  // none: the builder of every other entry
  OSErr (*build)(Handle entry, Handle* description);
};
constexpr SoundBuilder kSoundBuilders[] = {
    {IsQcelpInEsds, BuildQcelpSoundDescription},
    {IsAmrEntry, BuildAmrEntrySoundDescription},
    {nullptr, BuildMpeg4AudioSoundDescription},
};

struct VideoTranslator {
  bool (*test)(Handle entry);
  OSErr (*translate)(Handle entry, Handle* description);
};
constexpr VideoTranslator kVideoTranslators[] = {
    {IsAvcEntry, TranslateAvcEntry},
    {IsH263Entry, BuildH263Description},
};

Fixed ToFixed(uint16_t pixels) {
  return Fixed(uint32_t(pixels) << 16);
}

TrackContext* TrackOf(SampleTableContext* context) {
  return context->media ? context->media->track : nullptr;
}

// The format that the notices about the track name: of the entry at this offset of the source
// (readOffset when none is given).
void NoteFormat(const MovieRewriter* r, SampleTableContext* context,
                std::optional<uint32_t> offset = std::nullopt) {
  TrackContext* track = TrackOf(context);
  ByteCursor source(*r->source, r->sourceSize);
  uint32_t format = 0;
  if (track && source.Seek(offset.value_or(r->readOffset) + 4) && source.Read32(format))
    track->format = format;
}

void SetTrackSize(SampleTableContext* context, uint16_t width, uint16_t height) {
  TrackContext* track = TrackOf(context);
  if (!track) return;
  track->width = ToFixed(width);
  track->height = ToFixed(height);
}

ByteCursor SourceCursor(const MovieRewriter* r) {
  return ByteCursor(*r->source, r->sourceSize);
}

// The size of the entry at readOffset, which must be at least `minimum` bytes and end within
// the 'stsd'.
OSErr EntrySize(const MovieRewriter* r, uint32_t end, uint32_t minimum, uint32_t* size) {
  ByteCursor source = SourceCursor(r);
  ByteCursor entries;
  Box entry;
  if (r->readOffset > end || !source.Seek(r->readOffset) ||
      !source.Sub(end - r->readOffset, entries) ||
      !NextBox(entries, kEntryAtoms.WithSmallest(minimum), entry))
    return kInvalidMovieResource;
  *size = uint32_t(entry.size);
  return 0;
}

OSErr CopyEntry(const MovieRewriter* r, uint32_t size, UniqueHandle* entry) {
  return HandleFromBytes(*r->source + r->readOffset, size, entry);
}

OSErr AppendDescription(MovieRewriter* r, Handle description) {
  return AppendHandleBytes(r, description, 0, uint32_t(HostHandleLength(description)));
}

OSErr BuildSoundDescription(Handle entry, UniqueHandle* description) {
  for (const SoundBuilder& b : kSoundBuilders) {
    bool chosen = !b.test;
    if (b.test && b.test(entry, &chosen)) chosen = false;
    if (!chosen) continue;
    Handle made = nullptr;
    OSErr error = b.build(entry, &made);
    description->reset(made);
    // A builder's -1 (no decoder information, or a malformed descriptor) is no code that a
    // caller of the import could name: the entry is one that cannot be translated.
    return error == kBuilderFoundNoConfig ? kBadSoundDescription : error;
  }
  return kBadSoundDescription;
}

OSErr TranslateSoundEntries(MovieRewriter* r, uint32_t end, int32_t count,
                            SampleTableContext* context) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (OSErr error = EntrySize(r, end, kEntryHeaderSize, &size)) return error;
    UniqueHandle entry, description;
    if (OSErr error = CopyEntry(r, size, &entry)) return error;
    if (OSErr error = BuildSoundDescription(entry.get(), &description)) {
      NoteFormat(r, context);
      return error;
    }
    if (OSErr error = AppendDescription(r, description.get())) return error;
    r->readOffset += size;
  }
  return 0;
}

// The decoder configuration of the entry's 'esds', read from a native-order copy.
OSErr DecoderConfigOf(const char* entry, uint32_t size, ComponentInstance target,
                      UniqueHandle* config) {
  UniqueHandle copy;
  if (OSErr error = HandleFromBytes(entry, size, &copy)) return error;
  Handle made = nullptr;
  OSErr error = HostAllocHandle(0, &made);
  config->reset(made);
  if (error) return error;
  NativeVideoDescription native(copy.get());
  if (OSErr e = native.Error()) return e;
  return ExtractDecoderConfig(copy.get(), config->get(), target);
}

// MPEG-4 visual and every other video entry: the copy in the output gets the host's fixed
// values and the picture size of its visual configuration.
OSErr EditVideoEntry(MovieRewriter* r, uint32_t size, SampleTableContext* context) {
  uint32_t inputOffset = 0, outputOffset = 0;
  if (OSErr error = CopyAtomBytes(r, size, &inputOffset, &outputOffset)) return error;
  VideoExtensionLayout layout;
  uint16_t width = 0, height = 0;
  {
    PinnedHandle pinned(r->output);
    char* entry = *r->output + outputOffset;
    ByteCursor fields(entry, size);
    layout = MeasureVideoExtensions(fields);
    ApplyVideoHostFixes(entry);
    // A layer that is not rectangular carries no size: the entry keeps its own.
    if (!fields.Seek(kVideoEntryWidth) || !fields.Read16(width) || !fields.Read16(height))
      return kInvalidMovieResource;
    UniqueHandle config;
    if (OSErr error = DecoderConfigOf(entry, size, r->warningTarget, &config)) return error;
    if (OSErr error = ReadVisualDimensions(config.get(), r->warningTarget, &width, &height))
      return error;
    StoreBig16(entry + kVideoEntryWidth, width);
    StoreBig16(entry + kVideoEntryHeight, height);
  }
  SetTrackSize(context, width, height);
  if (!layout.fillsExactly) return 0;
  const uint8_t terminator[4] = {};
  if (OSErr error = AppendBytes(r, terminator, sizeof terminator)) return error;
  StoreBig32(*r->output + outputOffset + kSizeField, size + sizeof terminator);
  return 0;
}

const VideoTranslator* TranslatorFor(Handle entry) {
  for (const VideoTranslator& t : kVideoTranslators)
    if (t.test(entry)) return &t;
  return nullptr;
}

OSErr TranslateVideoEntries(MovieRewriter* r, uint32_t end, int32_t count,
                            SampleTableContext* context) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (OSErr error = EntrySize(r, end, kVideoEntryFixedSize, &size)) return error;
    UniqueHandle entry;
    if (OSErr error = CopyEntry(r, size, &entry)) return error;
    const VideoTranslator* translator = TranslatorFor(entry.get());
    if (!translator) {
      uint32_t at = r->readOffset;
      if (OSErr error = EditVideoEntry(r, size, context)) {
        NoteFormat(r, context, at);
        return error;
      }
      continue;
    }
    Handle made = nullptr;
    OSErr error = translator->translate(entry.get(), &made);
    UniqueHandle description(made);
    if (error) {
      NoteFormat(r, context);
      return error;
    }
    ByteCursor fields = HandleCursor(description.get());
    uint16_t width = 0, height = 0;
    if (!fields.Seek(kVideoEntryWidth) || !fields.Read16(width) || !fields.Read16(height))
      return kInvalidMovieResource;
    SetTrackSize(context, width, height);
    if (OSErr e = AppendDescription(r, description.get())) return e;
    r->readOffset += size;
  }
  return 0;
}

}  // namespace

OSErr HandleSampleDescriptions(MovieRewriter* rewriter, FourCC, uint32_t atomSize,
                               void* sampleTableContext) {
  auto* context = static_cast<SampleTableContext*>(sampleTableContext);
  if (!rewriter || !context || !context->media) return kParamErr;
  FourCC handlerType = context->media->handlerType;
  bool sound = handlerType == "soun"_4cc;
  uint32_t inputOffset = 0, outputStart = 0;
  uint32_t start = rewriter->readOffset;
  if (atomSize >= kStsdHeaderSize + kEntryHeaderSize)
    NoteFormat(rewriter, context, start + kStsdHeaderSize);
  if (!sound && handlerType != "vide"_4cc)
    return CopyAtomBytes(rewriter, atomSize, &inputOffset, &outputStart);
  if (atomSize < kStsdHeaderSize) return kInvalidMovieResource;
  uint32_t end = rewriter->readOffset + atomSize;
  uint32_t count = 0;
  ByteCursor source = SourceCursor(rewriter);
  if (!source.Seek(rewriter->readOffset + 12) || !source.Read32(count))
    return kInvalidMovieResource;
  if (OSErr error = CopyAtomBytes(rewriter, kStsdHeaderSize, &inputOffset, &outputStart))
    return error;
  // The count is signed: a negative one holds no entries.
  OSErr error = sound ? TranslateSoundEntries(rewriter, end, int32_t(count), context)
                      : TranslateVideoEntries(rewriter, end, int32_t(count), context);
  if (IsUntranslatableDescription(error)) {
    TrackContext* track = TrackOf(context);
    if (track) track->passOver = PassOver::kUntranslatable;
    if (!track || !rewriter->lenient) return error;
    // Passed over like a media kind the host must not see: the atom stays as the file has it.
    track->unsupported = true;
    rewriter->writeOffset = outputStart;
    rewriter->readOffset = start;
    return CopyAtomBytes(rewriter, atomSize, &inputOffset, &outputStart);
  }
  if (error) return error;
  FinishOutputAtom(rewriter, outputStart);
  rewriter->readOffset = end;
  return 0;
}

}  // namespace lv
