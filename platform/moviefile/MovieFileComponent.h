// The host's movie-file reader as a movie import component ('eat ' / 'MooV' by the host's
// manufacturer): the import service, lvimport and host applications choose and call it as they
// do the library's importers.
#pragma once

#include "host/HostTypes.h"

namespace lvp::moviefile {

inline constexpr lv::ComponentDescription kMovieFileReader{
    lv::MakeFourCC("eat "), lv::MakeFourCC("MooV"), lv::MakeFourCC("krvo"), 0, 0};

// Registers it with the MIME list of its files (video/quicktime: .mov, .qt); the component
// registry calls it once as it starts.
void RegisterMovieFileReader();

}  // namespace lvp::moviefile
