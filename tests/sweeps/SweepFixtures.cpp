/*
 * Tells the damage sweeps which real files to import and where in each file to do the damage. Each
 * fixture row points to a layout, a set of three functions that read the file's bytes and return
 * the offsets to cut around, the offsets of bytes to change, and the length of the copies that are
 * changed. For movie files all three stop at the same limit, the start of the third fragment, so
 * cuts and changes stay inside the part that the changed copies keep. AMR and markup files are
 * used whole.
 */
#include "tests/sweeps/SweepFixtures.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/HostErrors.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

constexpr size_t kMagicAndFirstFrames = 6 + 96;  // the magic, then the headers of a few frames
constexpr const char* kMarkup = "<>&\"'=/";
constexpr size_t kFirstFragments = 2;

// A zero byte is left out before the search, because strchr also matches the terminator of its
// string and would report every zero in the file as markup.
std::vector<size_t> MarkupPositions(const Bytes& file) {
  std::vector<size_t> positions;
  for (size_t at = 0; at < file.size(); ++at)
    if (file[at] != 0 && std::strchr(kMarkup, file[at])) positions.push_back(at);
  return positions;
}

// Where the fragment after the first ones begins, or the file's end.
size_t FirstFragmentsEnd(const Bytes& file) {
  // With three 'moof' boxes or more the limit is the offset of the third, at index 2. With two,
  // one or none, the whole file counts, so a movie without fragments is swept to its end.
  std::vector<BoxSpan> moofs = TopLevel(BoxesOf(file), "moof");
  return moofs.size() > kFirstFragments ? moofs[kFirstFragments].offset : file.size();
}

// A box is kept by where it starts, not by where it ends. The third 'moof' starts at the limit
// itself and is left out, while whatever lies between the second and third, such as media data,
// stays in.
std::vector<BoxSpan> BoxesOfFirstFragments(const Bytes& file) {
  std::vector<BoxSpan> boxes = BoxesOf(file);
  size_t limit = FirstFragmentsEnd(file);
  std::vector<BoxSpan> first;
  std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(first),
               [&](const BoxSpan& b) { return b.offset < limit; });
  return first;
}

std::vector<size_t> BoxPlaces(const Bytes& file) {
  return BoundariesOf(BoxesOfFirstFragments(file));
}

std::vector<size_t> BoxStructureBytes(const Bytes& file) {
  constexpr size_t kPayloadBytes = 8;  // versions, flags and the first counts
  return HeaderPositions(BoxesOfFirstFragments(file), kPayloadBytes, file.size());
}

// An AMR file has no boundaries to cut around here, so its layout hands back an empty list.
std::vector<size_t> NoPlaces(const Bytes&) {
  return {};
}

size_t WholeFile(const Bytes& file) {
  return file.size();
}

// The result is the plain run of offsets from 0. A file of 40 bytes gives 0 to 39, a long one
// stops at 101, so no offset lies past the end.
std::vector<size_t> AmrStructureBytes(const Bytes& file) {
  std::vector<size_t> positions(std::min(file.size(), kMagicAndFirstFrames));
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  return positions;
}

}  // namespace

const Layout kBoxLayout{BoxPlaces, BoxStructureBytes, FirstFragmentsEnd};
const Layout kAmrLayout{NoPlaces, AmrStructureBytes, WholeFile};
// In markup the characters that delimit the structure are also the bytes worth changing, so one
// function fills both roles.
const Layout kMarkupLayout{MarkupPositions, MarkupPositions, WholeFile};

const std::vector<SweepFixture>& AllSweepFixtures() {
  // A row without a last value expects the intact file to import with result 0.
  static const std::vector<SweepFixture> fixtures = {
      {Source::kFixture, "amr", "nb_102_dtx.amr", "amr "_4cc, &kAmrLayout},
      {Source::kFixture, "amr", "nb_122_3s.amr", "amr "_4cc, &kAmrLayout},
      {Source::kFixture, "amr", "nb_475_2s.amr", "amr "_4cc, &kAmrLayout},
      {Source::kFixture, "amr", "nb_59_101frames.amr", "amr "_4cc, &kAmrLayout},
      {Source::kFixture, "amr", "nb_795_2s.amr", "amr "_4cc, &kAmrLayout},
      {Source::kFixture, "3gpp", "amr_dtx.3gp", "3gpp"_4cc, &kBoxLayout},
      // AMR wide-band has no host sound description.
      {Source::kFixture, "3gpp", "amr_wb.3gp", "3gpp"_4cc, &kBoxLayout, lv::kBadSoundDescription},
      {Source::kFixture, "3gpp", "edit_delay.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "h263_amr.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "h264_aac.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "h264_aac_isom.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "mp4v_aac.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "mp4v_amr.3g2", "3gp2"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "timed_text.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "3gpp", "user_data.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "av_keyframes.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "av_omit_offset.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "av_separate_moof.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "av_short_fragments.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "h264_base_moof.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kFixture, "fragmented", "h264_keyframes.mp4", "3gpp"_4cc, &kBoxLayout},
      {Source::kBundledSample, "", "phone.3gp", "3gpp"_4cc, &kBoxLayout},
      {Source::kBundledSample, "", "speech_nb.amr", "amr "_4cc, &kAmrLayout},
      {Source::kBundledSample, "", "captions.xml", "TXL "_4cc, &kMarkupLayout},
  };
  return fixtures;
}

std::vector<SweepFixture> FragmentedSweepFixtures() {
  std::vector<SweepFixture> fragmented;
  // The folder is a C string, so it is compared by content. Both calls return the same static
  // list, which makes the two iterators a valid pair.
  std::copy_if(AllSweepFixtures().begin(), AllSweepFixtures().end(), std::back_inserter(fragmented),
               [](const SweepFixture& f) { return std::strcmp(f.folder, "fragmented") == 0; });
  return fragmented;
}

std::filesystem::path PathOf(const SweepFixture& fixture) {
  return RealFilePath(fixture.source, fixture.folder, fixture.name);
}

}  // namespace lvtest
