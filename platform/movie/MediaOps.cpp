// The host operations on media and their samples.
#include <algorithm>
#include <vector>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/HandleBytes.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"

using lv::MediaRecord;

// The result is assigned as the last step, so it stays null when CreateMedia reports an error.
lv::Media lvp::HostCreateMedia(lv::Track track, lv::FourCC mediaType, lv::TimeScale timeScale,
                               lv::Handle dataRef, lv::FourCC dataRefType) {
  lv::Media media = nullptr;
  Apply(track, [&](lv::TrackRecord& t) {
    ThrowIfAllocationFails();
    lv::Media made = nullptr;
    if (lv::OSErr error = t.CreateMedia(mediaType, timeScale, made)) return error;
    // Without a handle the media starts with no data reference. With one, the bytes are copied, so
    // later changes to the handle do not reach the media.
    if (dataRef) {
      auto bytes = HandleBytes(dataRef);
      made->AddDataReference({dataRefType, {bytes.begin(), bytes.end()}});
    }
    media = made;
    return lv::kNoErr;
  });
  return media;
}

// The same length as HostGetMediaDecodeDuration gives, passed through ClampTime to fit the
// narrower time type.
lv::TimeValue lvp::HostGetMediaDuration(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return ClampTime(m.DecodeDuration()); });
}

lv::OSErr lvp::HostSetMediaChunkHint(lv::Media media, int32_t hint) {
  return Apply(media, [hint](MediaRecord& m) {
    // A hint of 0 is accepted.
    if (hint < 0) return lv::kParamErr;
    m.SetChunkHint(hint);
    return lv::kNoErr;
  });
}

// `count` is the number of records, not of samples: two records of 10 and 5 samples add 15.
lv::OSErr lvp::HostAddMediaSampleReferences(lv::Media media, lv::Handle sampleDescription,
                                            int32_t count,
                                            const lv::SampleReferenceRecord* references,
                                            lv::TimeValue* sampleTime) {
  return Apply(media, [&](MediaRecord& m) {
    // A null `references` is allowed when count is 0, as nothing is then read from it.
    if (!sampleDescription || count < 0 || (count > 0 && !references)) return lv::kParamErr;
    ThrowIfAllocationFails();
    std::vector<SampleRun> runs;
    runs.reserve(size_t(count));
    for (const lv::SampleReferenceRecord& r : std::span(references, size_t(count))) {
      SampleRun run;
      run.dataOffset = r.dataOffset;
      run.size = r.dataSize;
      run.duration = r.durationPerSample;
      // The cast keeps the low 16 bits, so a negative value does not spread its sign into higher
      // flag bits: -1 becomes 65535.
      run.flags = uint16_t(r.sampleFlags);
      run.count = r.numberOfSamples;
      runs.push_back(run);
    }
    // Read before the append, because the first new sample starts where decoding ended until now;
    // afterwards this would be the end of the new samples.
    int64_t firstTime = m.DecodeDuration();
    if (lv::OSErr error = m.AppendReferences(HandleBytes(sampleDescription), runs)) return error;
    // Written only on success, so the caller's variable is untouched after an error.
    if (sampleTime) *sampleTime = ClampTime(firstTime);
    return lv::kNoErr;
  });
}

lv::FourCC lvp::HostGetMediaHandlerType(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return m.HandlerType(); });
}

lv::TimeScale lvp::HostGetMediaTimeScale(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return m.Scale(); });
}

// Nothing is returned here, so a caller can tell that a scale was refused (not positive, or the
// media has samples) only by other means, such as reading the scale back.
void lvp::HostSetMediaTimeScale(lv::Media media, lv::TimeScale timeScale) {
  Apply(media, [timeScale](MediaRecord& m) { return m.SetScale(timeScale); });
}

void lvp::HostSetMediaLanguage(lv::Media media, int16_t language) {
  Apply(media, [language](MediaRecord& m) { m.SetLanguage(language); });
}

void lvp::HostGetMediaSampleDescription(lv::Media media, int32_t index, lv::Handle description) {
  Apply(media, [&](MediaRecord& m) {
    const SampleDescription* found = index >= 1 ? m.Description(size_t(index)) : nullptr;
    if (!description || !found) return lv::kParamErr;
    // The handle takes exactly the description's size, larger or smaller than before. The resize
    // must come before `*description` is read, since it may move the block.
    if (lv::OSErr error = HostResizeHandle(description, int32_t(found->bytes.size()))) return error;
    std::copy(found->bytes.begin(), found->bytes.end(), *description);
    return lv::kNoErr;
  });
}

lv::TimeValue64 lvp::HostGetMediaDecodeDuration(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return m.DecodeDuration(); });
}

lv::TimeValue64 lvp::HostGetMediaDisplayStartTime(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return m.DisplayStart(); });
}

lv::TimeValue64 lvp::HostGetMediaDisplayEndTime(lv::Media media) {
  return Query(media, [](MediaRecord& m) { return m.DisplayEnd(); });
}

// Starts nest: after two of them, editing goes on until the second finish.
lv::OSErr lvp::HostStartMediaEditing(lv::Media media) {
  return Apply(media, [](MediaRecord& m) { m.StartEditing(); });
}

// A finish without an open start returns kParamErr and changes nothing.
lv::OSErr lvp::HostFinishMediaEditing(lv::Media media) {
  return Apply(media, [](MediaRecord& m) { return m.FinishEditing(); });
}

// `size` counts the bytes of all `count` samples, which are equal in size.
lv::OSErr lvp::HostAppendMediaSample(lv::Media media, lv::Handle data, int32_t offset,
                                     uint32_t size, lv::TimeValue durationPerSample,
                                     lv::Handle sampleDescription, int32_t count,
                                     int32_t sampleFlags, lv::TimeValue* sampleTime) {
  return Apply(media, [&](MediaRecord& m) {
    if (!data || !sampleDescription || offset < 0 || count < 1 || durationPerSample < 0)
      return lv::kParamErr;
    auto bytes = HandleBytes(data);
    // The offset is tested first so that the unsigned subtraction cannot wrap. With 100 bytes in
    // the handle and an offset of 40, a size up to 60 passes.
    if (size_t(offset) > bytes.size() || size > bytes.size() - size_t(offset)) return lv::kParamErr;
    ThrowIfAllocationFails();
    int64_t firstTime = m.DecodeDuration();
    // A `size` of 4096 with a `count` of 4 makes samples of 1024 bytes each; 4097 would be
    // refused, as it does not divide evenly.
    if (lv::OSErr error =
            m.AppendSampleBytes(HandleBytes(sampleDescription), bytes.subspan(size_t(offset), size),
                                uint32_t(count), durationPerSample, uint32_t(sampleFlags)))
      return error;
    if (sampleTime) *sampleTime = ClampTime(firstTime);
    return lv::kNoErr;
  });
}
