#include "platform/resource/ResourceHeaders.h"

#include <limits>

#include "base/BoxFields.h"
#include "host/HostErrors.h"

namespace lvp::resource {
namespace {

// How a header box is taken: the versions read, and the bytes of its payload that the builder
// needs, up to the end of the last field it reads.
struct Taken {
  Versions versions;
  size_t needed;
};

template <class BoxFields, class T>
size_t EndOf(const BoxFields& box, const T& field) {
  lv::FieldPlace place = lv::PlaceOf(box, field);
  return place.offset + place.width;
}

Taken TakenOf(const lv::MovieHeaderBox& b) {
  return {Versions::kUpTo1, EndOf(b, b.matrix.back())};
}
Taken TakenOf(const lv::TrackHeaderBox& b) {
  return {Versions::kUpTo1, EndOf(b, b.height)};
}
Taken TakenOf(const lv::MediaHeaderBox& b) {
  return {Versions::kUpTo1, EndOf(b, b.language)};
}
Taken TakenOf(const lv::HandlerBox& b) {
  return {Versions::kAny, EndOf(b, b.handlerType)};
}

// The fields are read as far as the payload holds them; the version comes first, then whether
// the fields the builder reads are all there.
template <class BoxFields>
lv::OSErr ReadHeader(const ResourceBox& box, BoxFields& fields) {
  lv::ParseFailure failure;
  bool whole = lv::ReadFields(box.payload, fields, failure);
  Taken taken = TakenOf(fields);
  bool versionRead = box.payload.Size() >= lv::kFullBoxHeaderSize;
  if (versionRead && !Takes(taken.versions, fields.version))
    return Refuse(box, lv::ParseReason::kWrongVersion, fields.version);
  if (!whole && box.payload.Size() < taken.needed)
    return Refuse(box, lv::ParseReason::kTooShort, taken.needed, box.payload.Size());
  return lv::kNoErr;
}

lv::OSErr CheckTimeScale(const ResourceBox& box, uint32_t scale) {
  bool fits = scale != 0 && scale <= uint32_t(std::numeric_limits<lv::TimeScale>::max());
  return fits ? lv::kNoErr : RefuseValue(box, scale);
}

}  // namespace

lv::OSErr ReadMovieHeader(const ResourceBox& box, lv::MovieHeaderBox& header) {
  if (lv::OSErr error = ReadHeader(box, header)) return error;
  return CheckTimeScale(box, header.timeScale);
}

lv::OSErr ReadTrackHeader(const ResourceBox& box, lv::TrackHeaderBox& header) {
  return ReadHeader(box, header);
}

lv::OSErr ReadMediaHeader(const ResourceBox& box, lv::MediaHeaderBox& header) {
  if (lv::OSErr error = ReadHeader(box, header)) return error;
  return CheckTimeScale(box, header.timeScale);
}

lv::OSErr ReadHandlerReference(const ResourceBox& box, lv::HandlerBox& handler) {
  return ReadHeader(box, handler);
}

lv::MatrixRecord MatrixOf(const lv::MatrixFields& fields) {
  lv::MatrixRecord matrix{};
  for (size_t i = 0; i < fields.size(); ++i) matrix.matrix[i / 3][i % 3] = fields[i];
  return matrix;
}

}  // namespace lvp::resource
