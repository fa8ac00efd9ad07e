// lvimport [options] [FILE...]: registers the plug-in components, imports each file into a new
// movie through the host's import service and prints the movie, as a tree or as JSON lines.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/export/MovieExport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/prefs/Preferences.h"
#include "tools/lvimport/BundledSamples.h"
#include "tools/lvimport/ComponentList.h"
#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Printer.h"
#include "tools/lvimport/ProgressBar.h"
#include "tools/lvimport/TimelineFile.h"

namespace {

constexpr int kAllImported = 0;
constexpr int kImportFailed = 1;
constexpr int kUsageError = 2;

struct Options {
  std::vector<std::string> files;
  std::string importer;
  bool importerGiven = false;
  std::vector<std::string> preferences;
  bool json = false;
  bool samples = false;
  bool components = false;
  std::string downloadRate;
  bool downloadRateGiven = false;
  bool noIdle = false;
  std::string addText;  // --add: a timed-text document added to the one movie
  lv::TimeValue addAt = 0;
  bool overlay = false;
  int32_t targetTrack = 0;  // from 1; 0 for a new track
  std::string output;       // -o: where the movie is written
  bool force = false;
  uint32_t track = 0;  // --track: the track of a one-track form
  std::string format;
  bool quiet = false;
};

// Writing shows a progress bar only when there is much to write.
constexpr uint64_t kLongWrite = uint64_t(16) << 20;

// How the files are imported: by which importer, with idle time or not, with a progress bar.
struct ImportSettings {
  std::optional<lv::FourCC> importer;
  bool givesIdleTime = true;
  bool showProgress = false;
};

struct Preference {
  std::string name, value;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "lvimport: %s\nRun with --help for more information.\n", message.c_str());
  return kUsageError;
}

void ReportFailure(const std::string& what, int32_t code) {
  lvimport::ErrorName error = lvimport::DescribeResult(code);
  std::fprintf(stderr, "lvimport: %s: %.*s (%d): %.*s\n", what.c_str(), int(error.name.size()),
               error.name.data(), int(code), int(error.sentence.size()), error.sentence.data());
}

std::optional<Preference> ParsePreference(const std::string& text) {
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return Preference{text.substr(0, equals), text.substr(equals + 1)};
}

// A whole number of bytes per second, 1 or more, and nothing after it.
std::optional<int64_t> ParseDownloadRate(const std::string& text) {
  int64_t rate = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, rate);
  if (error != std::errc() || stop != end || rate < 1) return std::nullopt;
  return rate;
}

void Show(const std::string& file, const lvp::ImportOutcome& outcome, const Options& options,
          lvimport::Printer& printer) {
  if (!options.quiet) lvimport::WalkImport(file, outcome, {options.samples}, printer);
}

std::string FormatText(lv::FourCC format) {
  return format ? "'" + lvimport::FourCCToText(format) + "'" : "no format";
}

// Writes the movie to -o's file.
int WriteMovie(const lv::MovieRecord& movie, const Options& options) {
  if (lvimport::WritesTimeline(options.output, options.format)) {
    lv::OSErr error =
        lvimport::WriteTimeline(movie, options.files.front(), options.output, options.force);
    if (error) ReportFailure(options.output, error);
    return error ? kImportFailed : kAllImported;
  }
  lvp::ExportRequest request;
  request.path = options.output;
  request.form = options.format;
  request.replace = options.force;
  request.trackID = options.track;
  std::optional<lvimport::ProgressBar> bar;
  if (isatty(STDERR_FILENO)) {
    request.progress = [&](const lvp::ExportProgress& p) {
      if (!bar && p.bytesTotal < kLongWrite) return;
      if (!bar) bar.emplace(stderr, std::filesystem::path(options.output).filename().string());
      lvp::ImportProgress shown;
      shown.availableBytes = int64_t(p.bytesWritten);
      shown.fileBytes = int64_t(p.bytesTotal);
      bar->Show(shown);
    };
  }
  lvp::ExportOutcome outcome = lvp::ExportMovie(movie, request);
  bar.reset();
  if (outcome.result == 0) return kAllImported;
  std::string what = options.output;
  if (outcome.result == lv::kFormCannotHoldTrack) {
    std::string form(*lvp::ChooseExportForm(options.output, options.format));
    if (outcome.trackID && !outcome.format && !movie.TrackByID(outcome.trackID))
      what += ": the movie has no track " + std::to_string(outcome.trackID);
    else if (outcome.trackID)
      what += ": the " + form + " form cannot hold track " + std::to_string(outcome.trackID) +
              " (" + FormatText(outcome.format) + ")";
    else
      what += ": the movie has no track that the " + form + " form holds";
  }
  ReportFailure(what, outcome.result);
  return kImportFailed;
}

void ListComponents(lvimport::Printer& printer) {
  for (const lvimport::ComponentFacts& c : lvimport::ListComponents()) printer.Component(c);
}

lvp::ImportOutcome ImportOne(const std::string& file, const ImportSettings& settings) {
  lvp::ImportRequest request;
  request.path = file;
  request.importerSubtype = settings.importer;
  request.givesIdleTime = settings.givesIdleTime;
  if (!settings.showProgress) return lvp::ImportFile(request);
  // Gone before the movie or a failure is printed.
  lvimport::ProgressBar bar(stderr, std::filesystem::path(file).filename().string());
  request.progress = [&bar](const lvp::ImportProgress& progress) { bar.Show(progress); };
  return lvp::ImportFile(request);
}

int ImportFiles(const std::vector<std::string>& files, const ImportSettings& settings,
                const Options& options, lvimport::Printer& printer) {
  int status = kAllImported;
  for (const std::string& file : files) {
    lvp::ImportOutcome outcome = ImportOne(file, settings);
    Show(file, outcome, options, printer);
    if (outcome.result != 0) {
      ReportFailure(file, outcome.result);
      status = kImportFailed;
    } else if (!options.output.empty()) {
      status = outcome.movie ? WriteMovie(*outcome.movie, options) : kImportFailed;
    }
  }
  return status;
}

// Imports the movie, then adds the timed-text document to it; prints the movie once.
int ImportAndAdd(const std::string& file, const Options& options, const ImportSettings& settings,
                 lvimport::Printer& printer) {
  lvp::ImportOutcome outcome = ImportOne(file, settings);
  if (outcome.result != 0 || !outcome.movie) {
    Show(file, outcome, options, printer);
    ReportFailure(file, outcome.result);
    return kImportFailed;
  }
  lvp::ImportRequest add;
  add.path = options.addText;
  add.intoMovie = outcome.movie.get();
  add.atTime = options.addAt;
  add.inFlags = options.overlay ? lv::kImportOverlay : 0;
  if (options.targetTrack > 0) {
    add.targetTrack = outcome.movie->IndexedTrack(size_t(options.targetTrack));
    if (!add.targetTrack)
      return UsageError("--target-track: the movie has no track " +
                        std::to_string(options.targetTrack));
    add.inFlags |= lv::kImportToTargetTrack;
  }
  lvp::ImportOutcome added = lvp::ImportFile(add);
  outcome.notices.insert(outcome.notices.end(), added.notices.begin(), added.notices.end());
  Show(file, outcome, options, printer);
  if (added.result != 0) {
    ReportFailure(options.addText, added.result);
    return kImportFailed;
  }
  return options.output.empty() ? kAllImported : WriteMovie(*outcome.movie, options);
}

int Run(const Options& options) {
  ImportSettings settings;
  std::optional<lv::FourCC>& importer = settings.importer;
  if (options.importerGiven) {
    importer = lvimport::TextToFourCC(options.importer);
    if (!importer)
      return UsageError("--importer: \"" + options.importer +
                        "\" is not a subtype of one to four characters");
  }
  std::optional<int64_t> downloadRate;
  if (options.downloadRateGiven) {
    downloadRate = ParseDownloadRate(options.downloadRate);
    if (!downloadRate)
      return UsageError("--download-rate: \"" + options.downloadRate +
                        "\" is not a whole number of bytes per second from 1 up");
  }
  settings.givesIdleTime = !options.noIdle;
  settings.showProgress = downloadRate && isatty(STDERR_FILENO);
  std::vector<Preference> preferences;
  for (const std::string& text : options.preferences) {
    std::optional<Preference> preference = ParsePreference(text);
    if (!preference) return UsageError("--pref: \"" + text + "\" is not of the form NAME=VALUE");
    preferences.push_back(*preference);
  }
  // Preferences come first: the components may read them as soon as they are registered.
  for (const Preference& p : preferences) lvp::SetPreference(p.name, p.value);
  if (downloadRate) lvp::SetSimulatedDownloadRate(*downloadRate);

  std::string message;
  if (lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message)) {
    std::fprintf(stderr, "lvimport: %s\n", message.c_str());
    ReportFailure("registering the importers", error);
    return kImportFailed;
  }
  if (importer && !lvp::ChooseImporter("", importer))
    return UsageError("--importer: no importer is registered under the subtype '" +
                      lvimport::FourCCToText(*importer) + "' (--components lists them)");

  auto printer =
      options.json ? lvimport::MakeJsonPrinter(stdout) : lvimport::MakeTreePrinter(stdout);
  if (options.components) {
    ListComponents(*printer);
    return kAllImported;
  }
  std::vector<std::string> files = options.files;
  if (!options.output.empty()) {
    if (files.size() != 1) return UsageError("-o: give exactly one FILE to write");
    if (!lvimport::WritesTimeline(options.output, options.format) &&
        !lvp::ChooseExportForm(options.output, options.format)) {
      std::string forms;
      for (const std::string& f : lvp::ExportFormList()) forms += "\n  " + f;
      forms += "\n  svg (.svg), a picture of the timeline";
      return UsageError((options.format.empty()
                             ? "-o: \"" + options.output + "\" has no extension of a form"
                             : "--format: \"" + options.format + "\" is no form") +
                        "; the forms are:" + forms);
    }
  }
  if (!options.addText.empty()) {
    if (files.size() != 1) return UsageError("--add: give exactly one movie to add the text to");
    return ImportAndAdd(files.front(), options, settings, *printer);
  }
  if (files.empty()) {
    lvimport::BundledSamples bundled = lvimport::FindBundledSamples();
    if (bundled.files.empty()) {
      std::string looked;
      for (const std::string& folder : bundled.looked) looked += "\n  " + folder;
      std::fprintf(stderr, "lvimport: no file given and no bundled samples found in:%s\n",
                   looked.c_str());
      return kImportFailed;
    }
    files = bundled.files;
  }
  return ImportFiles(files, settings, options, *printer);
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit then fails with an error the writer names, and its
  // temporary file goes, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  CLI::App app{
      "Imports phone media files (3GPP and 3GPP2 movies, AMR speech, TeXML timed text) "
      "into new movies and prints them.",
      "lvimport"};
  app.set_version_flag("--version", "lvimport " LV_PROGRAM_VERSION);
  app.add_option("FILE", options.files, "Files to import; without any, the bundled samples");
  CLI::Option* importer =
      app.add_option("--importer", options.importer,
                     "Use the importer registered under this subtype (such as amr or 3gpp) instead "
                     "of choosing by extension or content")
          ->type_name("SUBTYPE");
  app.add_flag("--json", options.json, "Print one JSON object per file (or component) per line");
  app.add_flag("--samples", options.samples, "List every sample of every media");
  CLI::Option* components =
      app.add_flag("--components", options.components, "List the registered components and exit");
  app.add_option("--pref", options.preferences,
                 "Set a user preference for this run (repeatable): EatFragLog=1 traces fragment "
                 "imports, LogTSML=true keeps the documents of embedded telops in C:\\LVLogs")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  CLI::Option* downloadRate =
      app.add_option("--download-rate", options.downloadRate,
                     "Let each file's data arrive at this many bytes a second, as from a network, "
                     "and import the file as it arrives, with idle calls until it is complete (a "
                     "progress bar on standard error when that is a terminal)")
          ->type_name("BYTES_PER_SECOND");
  app.add_flag("--no-idle", options.noIdle,
               "With --download-rate: give the importer no idle time, so that it waits for the "
               "data itself")
      ->needs(downloadRate);
  CLI::Option* add =
      app.add_option("--add", options.addText,
                     "Import the one FILE, then add this TeXML timed-text document to its movie")
          ->type_name("TEXT.xml");
  app.add_option("--at", options.addAt,
                 "With --add: the movie time at which the text begins (default 0)")
      ->type_name("TIME")
      ->check(CLI::NonNegativeNumber)
      ->needs(add);
  app.add_flag("--overlay", options.overlay,
               "With --add: the text replaces an equally long stretch instead of pushing later "
               "material back; a new text track goes below the picture")
      ->needs(add);
  app.add_option("--target-track", options.targetTrack,
                 "With --add: add the text to this track (from 1), which must be a text track")
      ->type_name("N")
      ->check(CLI::PositiveNumber)
      ->needs(add);
  CLI::Option* output =
      app.add_option("-o,--output", options.output,
                     "Write the imported movie (with --add, the text too) to this file, in the "
                     "form its extension says: .3gp, .3g2, .mp4 or .m4a, .mov, .srt or .vtt (a "
                     "text track's text), .amr (an AMR track), .svg (a picture of the timeline)")
          ->type_name("OUT");
  app.add_flag("--force", options.force, "With -o: replace OUT when it exists")->needs(output);
  app.add_option("--track", options.track,
                 "With -o: write only the track of this ID (with .srt, .vtt and .amr, instead of "
                 "the first enabled one that fits)")
      ->type_name("ID")
      ->check(CLI::PositiveNumber)
      ->needs(output);
  app.add_option("--format", options.format,
                 "With -o: the form to write whatever OUT's extension (3gp, 3g2, mp4, mov, srt, "
                 "vtt, amr, svg)")
      ->type_name("NAME")
      ->needs(output);
  app.add_flag("--quiet", options.quiet, "Print neither the tree nor the JSON of the movie");
  components->excludes(add);
  components->excludes(output);
  components->excludes("FILE")->excludes("--importer")->excludes("--samples");
  app.footer(
      "Exit status: 0 when every file imported (and OUT was written), 1 when one failed (its "
      "code, name and a sentence go to standard error; OUT is then left as it was), 2 for "
      "usage errors.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kAllImported : kUsageError;
  }
  options.importerGiven = importer->count() > 0;
  options.downloadRateGiven = downloadRate->count() > 0;
  try {
    return Run(options);
  } catch (const std::bad_alloc&) {
    ReportFailure("lvimport", -108);
    return kImportFailed;
  }
}
