// Tells the movie that fragments changed it, as a movie action described by atoms.
#include "fragments/MovieChanged.h"

#include "host/HostOperations.h"

namespace lv {

using namespace fourcc_literals;

namespace {

constexpr uint8_t kMovieChangedAction[4] = {0x00, 0x00, 0x04, 0x0D};  // 1037, big-endian

// Puts 'actn' (ID 1) at the container's root and 'wich' (ID 1), holding the four action bytes,
// inside it. The first insertion yields the parent atom that the second needs, so their order is
// fixed.
OSErr SendMovieChanged(Movie movie, AtomContainer container) {
  Atom action = 0;
  if (OSErr error =
          HostInsertChildAtom(container, kContainerAtom, "actn"_4cc, 1, 0, nullptr, &action))
    return error;
  if (OSErr error = HostInsertChildAtom(container, action, "wich"_4cc, 1,
                                        sizeof kMovieChangedAction, kMovieChangedAction, nullptr))
    return error;
  return HostSendMovieAction(movie, 0, container);
}

}  // namespace

void MFH_NotifyMovieChanged(Movie movie) {
  AtomContainer container = nullptr;
  if (HostNewAtomContainer(&container) != 0 || !container) return;
  // The result is dropped here so that the container is disposed of after a failure as well.
  SendMovieChanged(movie, container);
  HostDisposeAtomContainer(container);
}

}  // namespace lv
