// The registry with the host's own components in it. It lives above the component manager,
// since the data handlers, codecs and the movie-file reader it registers are components
// themselves.
#include "platform/codecs/CodecComponents.h"
#include "platform/components/Registry.h"
#include "platform/data/DataHandlers.h"
#include "platform/moviefile/MovieFileComponent.h"

namespace lvp {

// The host's own components are there before anyone looks. Every component call looks, so
// after the first the test is one load.
Registry& Registry::Instance() {
  static const bool registered = [] {
    RegisterDataHandlers();
    RegisterCodecComponents();
    moviefile::RegisterMovieFileReader();
    return true;
  }();
  (void)registered;
  return WithoutBuiltins();
}

}  // namespace lvp
