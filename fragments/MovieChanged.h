// The notification that fragments changed a movie.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// Nothing depends on the notification: its failures are not reported.
void MFH_NotifyMovieChanged(Movie movie);

}  // namespace lv
