// Reading a plug-in's manifest: what it registers, and the sentence for one that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "platform/components/Manifest.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;

// Writes manifests into a temporary folder and passes them to ReadManifest. A bad one must give
// false and a message made of the path, a colon and the reason; a good one must fill the Manifest
// with what it lists. This valid component is shared by both tests, so a broken case that contains
// it is refused for something else.
constexpr char kComponent[] =
    R"({"name": "ImportAMR", "entry": "ImportAMRDispatch", "type": "eat ", "subtype": "amr ",
        "manufacturer": "krvo", "version": 262173, "flags": 3, "mime": -18443})";

// The label goes to the trace, the text becomes the file, and the last string is the message
// expected after the path.
struct Broken {
  const char* what;
  std::string text;
  std::string why;
};

TEST(ManifestTest, AnUnusableManifestIsNamedWithWhatIsWrong) {
  // The checks have an order: the case without a library also has an empty component list, yet the
  // library is what gets reported.
  const Broken cases[] = {
      {"not JSON", "library: x", "the manifest is not valid JSON: Invalid value."},
      {"empty", "", "the manifest is not valid JSON: The document is empty."},
      {"no library", R"({"components": []})", "the manifest names no library"},
      {"no components", R"({"library": "x.so"})", "the manifest lists no components"},
      {"a component without entry", R"({"library": "x.so", "components": [{"name": "A"}]})",
       "a component needs name, entry, type, subtype, manufacturer (four characters each) and "
       "version"},
      {"a code of three characters",
       R"({"library": "x.so", "components": [{"name": "A", "entry": "E", "type": "eat",
           "subtype": "amr ", "manufacturer": "krvo", "version": 1}]})",
       "a component needs name, entry, type, subtype, manufacturer (four characters each) and "
       "version"},
      {"mime not a list",
       std::string(R"({"library": "x.so", "components": [)") + kComponent + R"(], "mime": {}})",
       "\"mime\" must be a list"},
  };
  lvtest::TempDir dir;
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.WriteText("broken.manifest", c.text);
    // Fresh for each case, so that no message from the case before can match.
    lvp::Manifest manifest;
    std::string message;
    EXPECT_FALSE(lvp::ReadManifest(path, manifest, message));
    EXPECT_EQ(message, path + ": " + c.why);
  }
  lvp::Manifest manifest;
  std::string message;
  // This file was never written, and failing to open it has a reason of its own, apart from the
  // one for an empty file.
  EXPECT_FALSE(lvp::ReadManifest(dir.File("absent.manifest"), manifest, message));
  EXPECT_EQ(message, dir.File("absent.manifest") + ": the manifest cannot be opened");
}

// The strings outlive the text they were parsed from, the library is found from the manifest's
// folder, and a manifest longer than one read is read whole.
TEST(ManifestTest, EverythingListedIsRead) {
  // Spaces between list elements are valid JSON. They push the second component past 10000 bytes,
  // so a reader that stopped after a smaller block would lose it.
  std::string padding(10000, ' ');
  std::string text = R"({"library": "sub/../liblv.so", "startupHook": "Hook", "components": [)" +
                     std::string(kComponent) + "," + padding + kComponent +
                     R"(], "mime": [{"id": -18443, "types": [
                         {"type": "audio/amr", "extensions": ["amr", "awb"]}]}]})";
  lvtest::TempDir dir;
  std::string path = dir.WriteText("lv.manifest", text);
  lvp::Manifest manifest;
  std::string message;
  ASSERT_TRUE(lvp::ReadManifest(path, manifest, message)) << message;
  // The path is joined to the manifest's folder and "sub/.." is folded away. Neither the subfolder
  // nor the library exists here, so reading does not depend on them.
  EXPECT_EQ(manifest.library, dir.File("liblv.so"));
  EXPECT_EQ(manifest.startupHook, "Hook");
  ASSERT_EQ(manifest.components.size(), 2u);
  for (const lvp::ManifestComponent& c : manifest.components) {
    EXPECT_EQ(c.name, "ImportAMR");
    EXPECT_EQ(c.entry, "ImportAMRDispatch");
    EXPECT_EQ(c.description.componentType, "eat "_4cc);
    EXPECT_EQ(c.description.componentSubType, "amr "_4cc);
    EXPECT_EQ(c.description.componentManufacturer, "krvo"_4cc);
    EXPECT_EQ(c.description.componentFlags, 3u);
    EXPECT_EQ(c.version, 262173);
    EXPECT_EQ(c.mimeResource, -18443);
  }
  ASSERT_EQ(manifest.mimeResources.size(), 1u);
  // The same number as the components' mimeResource, which is how a component refers to its list
  // of types.
  EXPECT_EQ(manifest.mimeResources[0].first, -18443);
  ASSERT_EQ(manifest.mimeResources[0].second.size(), 1u);
  EXPECT_EQ(manifest.mimeResources[0].second[0].mimeType, "audio/amr");
  EXPECT_EQ(manifest.mimeResources[0].second[0].extensions,
            (std::vector<std::string>{"amr", "awb"}));
}

}  // namespace
