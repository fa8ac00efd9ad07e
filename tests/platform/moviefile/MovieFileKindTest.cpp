// Which data the host's movie-file reader takes for its own: its brand, or, without a file type
// box, a movie box of the host's form.
#include <gtest/gtest.h>

#include <string>

#include "platform/moviefile/MovieFileKind.h"
#include "tests/platform/moviefile/MovieFileFixtures.h"

namespace {

using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;
using movtest::FileType;

// A movie box whose media handler reference names `component` ('mhlr', or 0 as ISO files
// have it) and whose media information's names `dataComponent`.
Bytes MovieNaming(const char (&component)[5], const char (&dataComponent)[5]) {
  using namespace restest;
  Box minf("minf");
  minf.Child(Hdlr(dataComponent, "alis")).Child(Dinf()).Child(Stbl(Stsd({}), SmallTables()));
  Box mdia("mdia");
  mdia.Children({Mdhd(8000), Hdlr(component, "soun"), minf});
  return Moov(Mvhd(600), {Trak(Tkhd(1), mdia)});
}

struct Case {
  std::string name;
  Bytes file;
  bool hostForm;
};

TEST(MovieFileKind, TellsTheHostsFormByItsBrandOrItsMovieBox) {
  const Bytes iso = MovieNaming("\0\0\0\0", "\0\0\0\0");
  const Bytes mdat = Box("mdat").Zeros(16).Build();
  const Case cases[] = {
      {"the host's brand", Concat({FileType("qt  "), mdat, iso}), true},
      {"the host's brand, cut short",
       Concat({FileType("qt  "), Box("mdat").DeclaredSize(900).Build()}), true},
      {"a 3GPP brand", Concat({FileType("3gp4"), MovieNaming("mhlr", "dhlr")}), false},
      {"an ISO brand", Concat({FileType("isom"), iso}), false},
      {"no brand, media handlers of the host", Concat({mdat, MovieNaming("mhlr", "dhlr")}), true},
      {"no brand, a data handler of the host", Concat({MovieNaming("\0\0\0\0", "dhlr")}), true},
      {"no brand, handlers of ISO files", Concat({mdat, iso}), false},
      {"no brand, a compressed movie box", movtest::Compressed(iso), true},
      {"no brand and no movie box", mdat, false},
      {"speech", lvtest::B("#!AMR\n<<<<<<<<<<<<<<<<<<<<"), false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    movtest::MemorySource source(c.file);
    EXPECT_EQ(lvp::moviefile::IsHostMovieFile(source, source.Size()), c.hostForm);
  }
}

}  // namespace
