// The sample description atom ('stsd'): sound entries become the host's sound descriptions,
// AVC and H.263 entries new video descriptions, other video entries (MPEG-4 visual) are edited
// in place and sized from their decoder configuration; entries of other media are copied.

#include <optional>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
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
  OSErr (*translate)(Handle entry, Handle* description, ParseFailure* failure);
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

// The entries of a 'stsd' as the translation walks them: the one iterator over the bytes after
// the entry count, and what a failure among them names.
struct Entries {
  BoxIterator boxes;
  uint32_t first;     // source offset of the first entry
  uint32_t stsdSize;  // of the whole 'stsd'
  uint32_t count;
};

// The path step of the entry of this format at this source offset: its ordinal among the
// entries of its format.
ParseFailure EntryFailure(const MovieRewriter* r, const Entries& entries, FourCC format,
                          uint32_t at) {
  ParseFailure failure = FailureHere(r);
  failure.path.Push(format, OrdinalAmongSiblings(r, entries.first, at, format));
  failure.offset = at;
  return failure;
}

// The next entry, which must lie within the 'stsd' and hold at least `minimum` bytes; readOffset
// is at its start.
OSErr NextEntry(MovieRewriter* r, Entries& entries, uint32_t index, uint32_t minimum, Box& entry) {
  if (!entries.boxes.Next(entry)) {
    const BoxFault& fault = entries.boxes.Fault();
    uint32_t at = entries.first + uint32_t(fault.offset);
    if (fault.reason == ParseReason::kNone) {
      // The count says more entries than there are: each needs a header at least.
      uint64_t needed =
          uint64_t(at - CurrentBoxOffset(r)) + uint64_t(entries.count - index) * kEntryHeaderSize;
      return Malformed(r, ParseReason::kEntriesBeyondBox, needed, entries.stsdSize, entries.count);
    }
    ParseFailure failure = fault.reason == ParseReason::kHeaderTruncated
                               ? FailureHere(r)
                               : EntryFailure(r, entries, fault.type, at);
    failure.reason = fault.reason;
    failure.offset = at;
    failure.needed = fault.declared;
    failure.held = fault.room;
    return RecordFailure(r, failure);
  }
  uint32_t at = entries.first + uint32_t(entry.offset);
  r->readOffset = at;
  if (entry.size < minimum) {
    ParseFailure failure = EntryFailure(r, entries, entry.type, at);
    failure.reason = ParseReason::kTooShort;
    failure.needed = minimum;
    failure.held = entry.size;
    return RecordFailure(r, failure);
  }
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

OSErr TranslateSoundEntries(MovieRewriter* r, Entries& entries, int32_t count,
                            SampleTableContext* context) {
  for (int32_t i = 0; i < count; ++i) {
    Box box;
    if (OSErr error = NextEntry(r, entries, uint32_t(i), kEntryHeaderSize, box)) return error;
    uint32_t size = uint32_t(box.size);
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
    PinnedHandle pinned(r->output.GetStorage().Get());
    char* entry = reinterpret_cast<char*>(r->output.Written().data()) + outputOffset;
    ByteCursor fields(entry, size);
    layout = MeasureVideoExtensions(fields);
    ApplyVideoHostFixes(entry);
    // A layer that is not rectangular carries no size: the entry keeps its own.
    if (!fields.Seek(kVideoEntryWidth) || !fields.Read16(width) || !fields.Read16(height))
      return Malformed(r, ParseReason::kTooShort, kVideoEntryFixedSize, size);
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
  if (!r->output.PutAt(outputOffset + kSizeField, 4, size + sizeof terminator))
    return Malformed(r, ParseReason::kTooShort, kVideoEntryFixedSize, size);
  SettleOrigin(r, outputOffset);
  return 0;
}

const VideoTranslator* TranslatorFor(Handle entry) {
  for (const VideoTranslator& t : kVideoTranslators)
    if (t.test(entry)) return &t;
  return nullptr;
}

OSErr TranslateVideoEntries(MovieRewriter* r, Entries& entries, int32_t count,
                            SampleTableContext* context) {
  for (int32_t i = 0; i < count; ++i) {
    Box box;
    if (OSErr error = NextEntry(r, entries, uint32_t(i), kVideoEntryFixedSize, box)) return error;
    uint32_t size = uint32_t(box.size);
    UniqueHandle entry;
    if (OSErr error = CopyEntry(r, size, &entry)) return error;
    const VideoTranslator* translator = TranslatorFor(entry.get());
    uint32_t at = r->readOffset;
    if (!translator) {
      if (OSErr error = EditVideoEntry(r, size, context)) {
        NoteFormat(r, context, at);
        return error;
      }
      continue;
    }
    Handle made = nullptr;
    ParseFailure inEntry;
    OSErr error = translator->translate(entry.get(), &made, &inEntry);
    UniqueHandle description(made);
    if (error) {
      NoteFormat(r, context);
      if (error == kInvalidMovieResource) {
        // The builder's failure lies within the entry.
        ParseFailure failure = EntryFailure(r, entries, box.type, at);
        if (!inEntry.path.Empty()) failure.path.Push(inEntry.path.Last().type);
        failure.reason = inEntry ? inEntry.reason : ParseReason::kBadValue;
        failure.offset = at + inEntry.offset;
        failure.needed = inEntry.needed;
        failure.held = inEntry ? inEntry.held : size;
        (void)RecordFailure(r, failure);
      }
      return error;
    }
    ByteCursor fields = HandleCursor(description.get());
    uint16_t width = 0, height = 0;
    if (!fields.Seek(kVideoEntryWidth) || !fields.Read16(width) || !fields.Read16(height)) {
      ParseFailure failure = EntryFailure(r, entries, box.type, at);
      failure.reason = ParseReason::kTooShort;
      failure.needed = kVideoEntryFixedSize;
      failure.held = fields.Size();
      return RecordFailure(r, failure);
    }
    SetTrackSize(context, width, height);
    if (OSErr e = AppendDescription(r, description.get())) return e;
    r->readOffset += size;
  }
  return 0;
}

}  // namespace

OSErr HandleSampleDescriptions(MovieRewriter* rewriter, FourCC, uint32_t atomSize,
                               SampleTableContext* context) {
  if (!rewriter || !context || !context->media) return kParamErr;
  FourCC handlerType = context->media->handlerType;
  bool sound = handlerType == handler::kSoun;
  uint32_t inputOffset = 0, outputStart = 0;
  uint32_t start = rewriter->readOffset;
  if (atomSize >= kStsdHeaderSize + kEntryHeaderSize)
    NoteFormat(rewriter, context, start + kStsdHeaderSize);
  if (!sound && handlerType != handler::kVide)
    return CopyAtomBytes(rewriter, atomSize, &inputOffset, &outputStart);
  if (atomSize < kStsdHeaderSize)
    return Malformed(rewriter, ParseReason::kTooShort, kStsdHeaderSize, atomSize);
  uint32_t end = rewriter->readOffset + atomSize;
  uint32_t count = 0;
  ByteCursor source = SourceCursor(rewriter);
  if (!source.Seek(rewriter->readOffset + 12) || !source.Read32(count))
    return Malformed(rewriter, ParseReason::kTooShort, kStsdHeaderSize, atomSize);
  if (OSErr error = CopyAtomBytes(rewriter, kStsdHeaderSize, &inputOffset, &outputStart))
    return error;
  uint32_t first = start + kStsdHeaderSize;
  Entries entries{BoxIterator(SourceBytes(rewriter, first, end - first), kEntryAtoms), first,
                  atomSize, count};
  // The count is signed: a negative one holds no entries.
  OSErr error = sound ? TranslateSoundEntries(rewriter, entries, int32_t(count), context)
                      : TranslateVideoEntries(rewriter, entries, int32_t(count), context);
  if (IsUntranslatableDescription(error)) {
    TrackContext* track = TrackOf(context);
    if (track) {
      track->passOver = PassOver::kUntranslatable;
      track->untranslatable = error;
    }
    if (!track || !rewriter->lenient) return error;
    // Passed over like a media kind the host must not see: the atom stays as the file has it.
    track->unsupported = true;
    TruncateOutput(rewriter, outputStart);
    rewriter->readOffset = start;
    return CopyAtomBytes(rewriter, atomSize, &inputOffset, &outputStart);
  }
  if (error) return error;
  FinishOutputAtom(rewriter, OpenBox{box::kStsd, outputStart, BoxSizeForm::kCompact});
  rewriter->readOffset = end;
  return 0;
}

}  // namespace lv
