// Import of a 3GPP file whose TSML box holds many telops (Shift-JIS text with a coloured span, a
// link and a carrier emoji each) through the host's import service: the whole chain of the
// emoji-aware conversion, the XML tree, the TeXML text and its import as a text track. Reported:
// the time per import, the TSML bytes converted per second, and the samples the text track got.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ImportBenchSupport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Shift-JIS for "telop" in katakana, and the emoji F640.
const std::string kKatakana = "\x83\x65\x83\x8D\x83\x62\x83\x76";
const std::string kEmoji = "\xF6\x40";

std::string TsmlOf(int telops) {
  std::string tsml =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><tsml><head><layout>"
      "<region background-color=\"#000080\"/><font color=\"#FFFFFF\"/></layout></head><body>";
  for (int i = 0; i < telops; ++i) {
    std::string begin = std::to_string(i * 1000), end = std::to_string(i * 1000 + 800);
    tsml += "<telop begin=\"" + begin + "\" end=\"" + end + "\">" + kKatakana +
            "<font color=\"#FF0000\">" + kEmoji + "</font><a href=\"http://example.com/" +
            std::to_string(i) + "\">" + kKatakana + "</a></telop>\r\n";
  }
  return tsml + "</body></tsml>";
}

// The ffmpeg-made fixture with the TSML box put before its movie box and the brand 'amc '.
Bytes FileWithTelops(const std::string& tsml) {
  Bytes base = lvtest::FileBytes(LV_SOURCE_DIR "/tests/data/3gpp/h263_amr.3gp");
  size_t moov = 0;
  while (moov + 8 <= base.size() && BigEndian32(&base[moov + 4]) != 0x6D6F6F76)
    moov += BigEndian32(&base[moov]);
  if (moov + 8 > base.size()) return {};
  Bytes file(base.begin(), base.begin() + ptrdiff_t(moov));
  file[8] = 'a', file[9] = 'm', file[10] = 'c', file[11] = ' ';
  uint32_t size = uint32_t(28 + tsml.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(size >> shift));
  const uint8_t uuid[] = {'u',  'u',  'i',  'd',  't',  's',  'm',  'l',  0xA8, 0x8C,
                          0x11, 0xD4, 0x81, 0x97, 0x00, 0x90, 0x27, 0x08, 0x77, 0x03};
  file.insert(file.end(), std::begin(uuid), std::end(uuid));
  file.insert(file.end(), 4, 0);
  file.insert(file.end(), tsml.begin(), tsml.end());
  file.insert(file.end(), base.begin() + ptrdiff_t(moov), base.end());
  return file;
}

void BM_ImportTelops(benchmark::State& state) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  const int telops = int(state.range(0));
  std::string tsml = TsmlOf(telops);
  Bytes file = FileWithTelops(tsml);
  lvtest::TempDir folder;
  std::string path = folder.File("telops.3gp");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  size_t textSamples = 0;
  for (auto _ : state) {
    lvp::ImportRequest request;
    request.path = path;
    lvp::ImportOutcome outcome = lvp::ImportFile(request);
    if (outcome.result != 0 || !outcome.movie || outcome.movie->TrackCount() != 3) {
      state.SkipWithError("the import failed");
      return;
    }
    textSamples = outcome.movie->IndexedTrack(3)->Media()->Samples().Count();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tsml.size()));
  state.counters["tsml_bytes"] = double(tsml.size());
  state.counters["text_samples"] = double(textSamples);
}
BENCHMARK(BM_ImportTelops)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
