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
#include <span>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/export/MovieExport.h"
#include "platform/export/UnfinishedOutputs.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/prefs/Preferences.h"
#include "tools/lvimport/Batch.h"
#include "tools/lvimport/BundledSamples.h"
#include "tools/lvimport/ComponentList.h"
#include "tools/lvimport/FailureReport.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/HelpFormat.h"
#include "tools/lvimport/Inputs.h"
#include "tools/lvimport/PreferenceNames.h"
#include "tools/lvimport/Printer.h"
#include "tools/lvimport/ProgressBar.h"
#include "tools/lvimport/TimeArgument.h"
#include "tools/lvimport/TimelineFile.h"
#include "tools/lvimport/WriteTexts.h"

namespace {

constexpr int kAllImported = 0;
constexpr int kImportFailed = 1;
constexpr int kUsageError = 2;

// The 3GPP importer's preference for passing over tracks it cannot translate.
constexpr char kLenientPreference[] = "EatLenient";

// What the command line said, before Run checks it and turns the texts into values. The defaults
// stand for options not given, so the parser refuses them as arguments: --jobs, --track and
// --target-track take no 0, and -o takes no empty name.
struct Options {
  std::vector<std::string> files;
  bool recursive = false;
  size_t jobs = 0;  // 0: no worker processes
  std::string importer;
  // Tells an empty --importer argument, which Run must still check, from no --importer at all; the
  // text is empty in both cases.
  bool importerGiven = false;
  std::vector<std::string> preferences;
  bool json = false;
  bool summary = false;
  bool samples = false;
  bool components = false;
  std::string downloadRate;
  bool downloadRateGiven = false;
  bool noIdle = false;
  bool lenient = false;
  std::string addText;  // --add: a timed-text document added to the one movie
  // Run parses this even without --add, so the default has to be a valid time.
  std::string addAt = "0";
  bool overlay = false;
  int32_t targetTrack = 0;  // from 1; 0 for a new track
  std::string output;       // -o: where the movie is written
  bool force = false;
  uint32_t track = 0;  // --track: the one track to write
  std::string format;
  bool quiet = false;
};

// Writing shows a progress bar only when there is much to write.
constexpr uint64_t kLongWrite = uint64_t(16) << 20;

// How the files are imported: by which importer, with idle time or not, with a progress bar.
struct ImportSettings {
  std::optional<lv::FourCC> importer;
  lvimport::TimeArgument addAt;
  bool givesIdleTime = true;
  bool showProgress = false;
};

struct Preference {
  std::string name, value;
};

// Returns the exit status, so that a check can print its message and leave in one statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "lvimport: %s\nRun with --help for more information.\n", message.c_str());
  return kUsageError;
}

void ReportFailure(const std::string& what, int32_t code,
                   std::span<const lvp::Notice> notices = {}) {
  lvimport::ReportFailure(stderr, what, code, notices);
}

// Splits at the first '=', so the value may hold more of them: "A=b=c" gives A and "b=c". "A="
// gives an empty value; "=b" and a text without '=' give none.
std::optional<Preference> ParsePreference(const std::string& text) {
  size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return Preference{text.substr(0, equals), text.substr(equals + 1)};
}

// A whole number of bytes per second, 1 or more, and nothing after it.
std::optional<int64_t> ParseDownloadRate(const std::string& text) {
  int64_t rate = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces, takes no plus sign and reports a number too large for int64_t as
  // an error. "100k" parses as 100 but stops before the end, so the comparison with `end` refuses
  // it; "0" and "-5" parse whole and fall to the last test.
  auto [stop, error] = std::from_chars(text.data(), end, rate);
  if (error != std::errc() || stop != end || rate < 1) return std::nullopt;
  return rate;
}

// Writes the movie to -o's file.
int WriteMovie(const lv::MovieRecord& movie, const Options& options) {
  // The timeline has its own writer, which gets neither --track nor a progress bar. files.front()
  // exists because Run refuses -o without a FILE.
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
  // Filled by the callback at the first report whose total is 16 MiB or more (16 << 20 = 16777216
  // bytes), so a short write shows no bar. The callback holds it by reference, so it is declared
  // outside and outlives the export.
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
  // The bar ends first, since the warnings and the failure below go to the same stderr.
  bar.reset();
  for (const lvp::LeftOutTrack& track : outcome.leftOut)
    std::fprintf(stderr, "lvimport: warning: %s: %s\n", options.output.c_str(),
                 lvimport::LeftOutText(track).c_str());
  if (outcome.result == 0) return kAllImported;
  std::string what = options.output;
  // The text begins with a colon and so continues the output's name. The form may be dereferenced
  // because Run asked for it with the same arguments before the import and left when there was
  // none.
  if (outcome.result == lv::kFormCannotHoldTrack)
    what += lvimport::RefusalText(
        movie, std::string(*lvp::ChooseExportForm(options.output, options.format)), outcome);
  ReportFailure(what, outcome.result);
  return kImportFailed;
}

void ListComponents(lvimport::Printer& printer) {
  for (const lvimport::ComponentFacts& c : lvimport::ListComponents()) printer.Component(c);
}

// Imports one input, from its path or from the bytes it carries. Showing the outcome and reporting
// a failure are left to the caller.
lvp::ImportOutcome ImportOne(const lvimport::Input& input, const ImportSettings& settings) {
  const std::string& file = input.name;
  lvp::ImportRequest request;
  request.path = file;
  if (input.bytes) request.data = *input.bytes;
  request.importerSubtype = settings.importer;
  request.givesIdleTime = settings.givesIdleTime;
  if (!settings.showProgress) return lvp::ImportFile(request);
  // Gone before the movie or a failure is printed.
  lvimport::ProgressBar bar(stderr, std::filesystem::path(file).filename().string());
  request.progress = [&bar](const lvp::ImportProgress& progress) { bar.Show(progress); };
  return lvp::ImportFile(request);
}

std::optional<uint64_t> SizeOf(const lvimport::Input& input) {
  return input.bytes ? std::optional<uint64_t>(input.bytes->size()) : std::nullopt;
}

// main makes --json and --summary exclude each other, so the order of these tests decides nothing
// for a parsed command line.
std::unique_ptr<lvimport::Printer> MakePrinter(const Options& options, std::FILE* out) {
  return options.json      ? lvimport::MakeJsonPrinter(out)
         : options.summary ? lvimport::MakeSummaryPrinter(out)
                           : lvimport::MakeTreePrinter(out);
}

// Failed outcomes are passed on as well as good ones. --quiet silences only this; failures are
// reported separately and still appear.
void Show(const lvimport::Input& input, const lvp::ImportOutcome& outcome, const Options& options,
          lvimport::Printer& printer) {
  if (!options.quiet)
    lvimport::WalkImport(input.name, outcome, {options.samples}, printer, SizeOf(input));
}

// Connects ImportBatch to the import and the printers. It keeps references, so the options and
// settings must outlive it, as they do in ImportFiles.
class PrintingImporter final : public lvimport::InputImporter {
 public:
  PrintingImporter(const Options& options, const ImportSettings& settings)
      : options_(options), settings_(settings) {}

  // Writes to the streams it is given rather than to stdout and stderr, so that the caller can
  // gather the output and keep it in order. The value returned is the import's result code, not an
  // exit status.
  int32_t Import(const lvimport::Input& input, std::FILE* out, std::FILE* err) override {
    lvp::ImportOutcome outcome = ImportOne(input, settings_);
    Show(input, outcome, options_, *Printer(out));
    if (outcome.result != 0)
      lvimport::ReportFailure(err, input.name, outcome.result, outcome.notices);
    return outcome.result;
  }
  // Shows an input that has no outcome of its own: one is made up from the code alone, without a
  // movie or notices.
  void PrintLost(const lvimport::Input& input, int32_t code, std::FILE* out) override {
    lvp::ImportOutcome outcome;
    outcome.result = code;
    Show(input, outcome, options_, *Printer(out));
  }

 private:
  // A new printer for each call, as the stream may differ from one input to the next.
  std::unique_ptr<lvimport::Printer> Printer(std::FILE* out) const {
    return MakePrinter(options_, out);
  }

  const Options& options_;
  const ImportSettings& settings_;
};

int ImportFiles(const std::vector<lvimport::Input>& inputs, const Options& options,
                const ImportSettings& settings) {
  PrintingImporter importer(options, settings);
  lvimport::BatchTally tally = lvimport::ImportBatch(inputs, options.jobs, importer);
  // Goes to stderr, so that stdout holds only what the printers write, such as JSON lines.
  if (inputs.size() > 1) std::fprintf(stderr, "%s\n", lvimport::SummaryLine(tally).c_str());
  // One failure is enough: with 2 of 3 files imported the status is 1.
  return tally.imported == tally.files ? kAllImported : kImportFailed;
}

// Imports the movie, then adds the timed-text document to it; prints the movie once.
int ImportAndAdd(const lvimport::Input& input, const Options& options,
                 const ImportSettings& settings, lvimport::Printer& printer) {
  const std::string& file = input.name;
  lvp::ImportOutcome outcome = ImportOne(input, settings);
  if (outcome.result != 0 || !outcome.movie) {
    Show(input, outcome, options, printer);
    ReportFailure(file, outcome.result, outcome.notices);
    return kImportFailed;
  }
  lvp::ImportRequest add;
  add.path = options.addText;
  // Borrowed: `outcome` owns the movie until this function returns, so the text goes into the very
  // movie that is printed and written below.
  add.intoMovie = outcome.movie.get();
  // The time can be converted only now, because it depends on the scale of the imported movie.
  add.atTime = lvimport::ToMovieTime(settings.addAt, outcome.movie->Scale());
  add.inFlags = options.overlay ? lv::kImportOverlay : 0;
  if (options.targetTrack > 0) {
    add.targetTrack = outcome.movie->IndexedTrack(size_t(options.targetTrack));
    // This shows only after the import, so the usage error leaves before the movie has been
    // printed.
    if (!add.targetTrack)
      return UsageError("--target-track: the movie has no track " +
                        std::to_string(options.targetTrack));
    add.inFlags |= lv::kImportToTargetTrack;
  }
  lvp::ImportOutcome added = lvp::ImportFile(add);
  // The document's notices join the movie's, so that the single Show below covers both imports.
  outcome.notices.insert(outcome.notices.end(), added.notices.begin(), added.notices.end());
  Show(input, outcome, options, printer);
  // When adding fails, the movie has been shown but is not written: this returns before
  // WriteMovie.
  if (added.result != 0) {
    ReportFailure(options.addText, added.result, added.notices);
    return kImportFailed;
  }
  return options.output.empty() ? kAllImported : WriteMovie(*outcome.movie, options);
}

// Imports the one input and writes its movie to -o's file.
int ImportAndWrite(const lvimport::Input& input, const Options& options,
                   const ImportSettings& settings, lvimport::Printer& printer) {
  lvp::ImportOutcome outcome = ImportOne(input, settings);
  // Comes before the test of the result, so that a failed import is shown too.
  Show(input, outcome, options, printer);
  if (outcome.result != 0 || !outcome.movie) {
    ReportFailure(input.name, outcome.result, outcome.notices);
    return kImportFailed;
  }
  return WriteMovie(*outcome.movie, options);
}

// Checks the option texts, sets the preferences, registers the components, then does one job: list
// the components, write one movie, add text to one, or import the given files or the bundled
// samples. The order matters: an importer's subtype can be looked up only after registration, and
// -o and --add must be handled before the plain import, which ignores them. Returns the exit
// status.
int Run(const Options& options) {
  ImportSettings settings;
  std::optional<lv::FourCC>& importer = settings.importer;
  if (options.importerGiven) {
    // This tests only the form of the text; whether such an importer exists is asked after
    // registration.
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
  std::optional<lvimport::TimeArgument> addAt = lvimport::ParseTimeArgument(options.addAt);
  if (!addAt)
    return UsageError("--at: \"" + options.addAt + "\" is not a time: give " +
                      lvimport::kTimeArgumentForms);
  settings.addAt = *addAt;
  settings.givesIdleTime = !options.noIdle;
  // The bar writes straight to stderr, past the error stream that an import in a batch is given,
  // so it stays off with --jobs.
  settings.showProgress = downloadRate && isatty(STDERR_FILENO) && options.jobs == 0;
  // Gathered here and set further down, so that a malformed --pref ends the run before any
  // preference is set. An unknown name earns a warning and is set all the same.
  std::vector<Preference> preferences;
  for (const std::string& text : options.preferences) {
    std::optional<Preference> preference = ParsePreference(text);
    if (!preference) return UsageError("--pref: \"" + text + "\" is not of the form NAME=VALUE");
    if (std::optional<std::string> warning = lvimport::UnknownPreferenceWarning(preference->name))
      std::fprintf(stderr, "lvimport: warning: %s\n", warning->c_str());
    preferences.push_back(*preference);
  }
  // Preferences come first: the components may read them as soon as they are registered. A
  // --pref of the same name has the last word.
  if (options.lenient) lvp::SetPreference(kLenientPreference, "1");
  // With --lenient and --pref EatLenient=0, "1" is set first and "0" after it.
  for (const Preference& p : preferences) lvp::SetPreference(p.name, p.value);
  if (downloadRate) lvp::SetSimulatedDownloadRate(*downloadRate);

  std::string message;
  if (lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message)) {
    std::fprintf(stderr, "lvimport: %s\n", message.c_str());
    ReportFailure("registering the importers", error);
    return kImportFailed;
  }
  // No input has been chosen yet, so the question is asked with an empty path and the subtype
  // alone.
  if (importer && !lvp::ChooseImporter("", importer))
    return UsageError("--importer: no importer is registered under the subtype '" +
                      lvimport::FourCCToText(*importer) + "' (--components lists them)");

  auto printer = MakePrinter(options, stdout);
  // Leaving here matters: further down, an empty FILE list means the bundled samples.
  if (options.components) {
    ListComponents(*printer);
    return kAllImported;
  }
  lvimport::InputList expanded =
      lvimport::ExpandInputs(options.files, options.recursive, STDIN_FILENO);
  // Problems do not stop a plain import: the inputs that were found are still imported and the
  // status becomes 1. With -o or --add they end the run.
  for (const std::string& problem : expanded.problems)
    std::fprintf(stderr, "lvimport: %s\n", problem.c_str());
  std::vector<lvimport::Input>& inputs = expanded.inputs;
  if (!options.output.empty()) {
    // Inputs are counted as well as arguments, since one folder can give several. The test of
    // options.files also keeps files.front() in WriteMovie valid.
    if (options.files.empty() || inputs.size() != 1 || !expanded.problems.empty())
      return UsageError("-o: give exactly one FILE to write");
    // Asked before the import, so that an unknown form costs no work and WriteMovie can rely on
    // having one.
    if (!lvimport::WritesTimeline(options.output, options.format) &&
        !lvp::ChooseExportForm(options.output, options.format)) {
      std::string forms;
      for (const std::string& f : lvp::ExportFormList()) forms += "\n  " + f;
      // The timeline picture is handled apart from the export forms, so its line is added to their
      // list by hand.
      forms += "\n  svg (.svg), a picture of the timeline";
      return UsageError((options.format.empty()
                             ? "-o: \"" + options.output + "\" has no extension of a form"
                             : "--format: \"" + options.format + "\" is no form") +
                        "; the forms are:" + forms);
    }
    // With --add as well, control goes on to the next block, and ImportAndAdd writes the file
    // itself.
    if (options.addText.empty()) return ImportAndWrite(inputs.front(), options, settings, *printer);
  }
  if (!options.addText.empty()) {
    if (inputs.size() != 1 || !expanded.problems.empty())
      return UsageError("--add: give exactly one movie to add the text to");
    return ImportAndAdd(inputs.front(), options, settings, *printer);
  }
  if (!options.files.empty()) {
    // Arguments that gave no input are a failure; they do not fall back on the bundled samples.
    int status = inputs.empty() ? kImportFailed : ImportFiles(inputs, options, settings);
    return expanded.problems.empty() ? status : kImportFailed;
  }
  lvimport::BundledSamples bundled = lvimport::FindBundledSamples();
  if (bundled.files.empty()) {
    std::string looked;
    for (const std::string& folder : bundled.looked) looked += "\n  " + folder;
    std::fprintf(stderr, "lvimport: no file given and no bundled samples found in:%s\n",
                 looked.c_str());
    return kImportFailed;
  }
  for (const std::string& file : bundled.files) inputs.push_back({file, std::nullopt});
  return ImportFiles(inputs, options, settings);
}

}  // namespace

// Sets up the signals, describes the command line to the parser and hands the result to Run. The
// parser keeps references to the fields of `options` and fills them in parse. Options are kept as
// pointers where another option needs or excludes them, or where their count is read afterwards.
int main(int argc, char** argv) {
  // A write past the file size limit then fails with an error the writer names, and its
  // temporary file goes, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Interrupted while writing -o's file, the program takes the temporary file with it.
  lvp::RemoveUnfinishedOutputsOnSignals();
  Options options;
  CLI::App app{
      "Imports phone media files (3GPP and 3GPP2 movies, AMR speech, TeXML timed text) "
      "into new movies and prints them.",
      "lvimport"};
  app.set_version_flag("--version", "lvimport " LV_PROGRAM_VERSION);
  app.add_option("FILE", options.files,
                 "Files to import, folders of files, or - for standard input; without any, the "
                 "bundled samples")
      ->type_name("");
  app.add_flag("-r,--recursive", options.recursive,
               "Import the files of the folders' subfolders too");
  app.add_option("--jobs", options.jobs,
                 "Import with this many worker processes; the output keeps the order of the "
                 "files, and a file that crashes its worker fails alone")
      ->type_name("N")
      ->check(CLI::Range(size_t(1), size_t(4096)));
  CLI::Option* importer =
      app.add_option("--importer", options.importer,
                     "Use the importer registered under this subtype (such as amr or 3gpp) instead "
                     "of choosing by extension or content")
          ->type_name("SUBTYPE");
  CLI::Option* json = app.add_flag("--json", options.json,
                                   "Print one JSON object per file (or component) per line");
  app.add_flag("--summary", options.summary,
               "Print a line per file and one per track: its codec, size, rates, duration and "
               "language")
      ->excludes(json);
  app.add_flag("--samples", options.samples, "List every sample of every media");
  CLI::Option* components =
      app.add_flag("--components", options.components, "List the registered components and exit");
  // Each --pref takes one value. A list option would otherwise go on taking arguments: in "--pref
  // A=1 movie.3gp" the file would be read as a second preference.
  app.add_option("--pref", options.preferences,
                 "Set a user preference for this run (repeatable): EatFragLog=1 traces fragment "
                 "imports, LogTSML=true keeps the documents of embedded telops in C:\\LVLogs")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  // Read as text, so that ParseDownloadRate decides what is valid and Run words the message.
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
  app.add_flag("--lenient", options.lenient,
               "Pass over a track whose sample description cannot be translated (such as AMR "
               "wide-band or Opus sound), with a notice, and import the others; the same as "
               "--pref EatLenient=1");
  CLI::Option* add =
      app.add_option("--add", options.addText,
                     "Import the one FILE, then add this TeXML timed-text document to its movie")
          ->type_name("TEXT.xml");
  app.add_option("--at", options.addAt,
                 std::string("With --add: when the text begins, in ") +
                     lvimport::kTimeArgumentForms + " (default 0)")
      ->type_name("TIME")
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
          ->type_name("OUT")
          ->check([](const std::string& out) {
            // A check returns its error text, and an empty text accepts the value. An empty name
            // must be refused because Run takes an empty output to mean that -o was not given.
            return out.empty() ? std::string("OUT is empty: name the file to write") : "";
          });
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
  // Run lists the components and returns before it looks at --add, -o or FILE. Excluding them
  // gives an error instead of dropping them silently.
  components->excludes(add);
  components->excludes(output);
  // These are looked up by name, so they must have been added above.
  components->excludes("FILE")->excludes("--importer")->excludes("--samples");
  app.formatter(std::make_shared<lvimport::HelpFormat>());
  // Like every other message of the program.
  app.failure_message([](const CLI::App* self, const CLI::Error& e) {
    return "lvimport: " + CLI::FailureMessage::simple(self, e);
  });
  app.footer(
      "Exit status: 0 when every file imported (and OUT was written), 1 when one failed (its "
      "code, name and a sentence go to standard error; OUT is then left as it was), 2 for "
      "usage errors.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive here too, as exceptions with exit code 0. exit() prints the text
    // or the error; the library's other codes all become 2, so its own numbering never reaches the
    // caller.
    return app.exit(e) == 0 ? kAllImported : kUsageError;
  }
  // The count is above 0 even when the argument is an empty text.
  options.importerGiven = importer->count() > 0;
  options.downloadRateGiven = downloadRate->count() > 0;
  try {
    return Run(options);
  } catch (const std::bad_alloc&) {
    // Running out of memory in this process is reported like any other failure, with status 1,
    // instead of ending the program by an uncaught exception.
    ReportFailure("lvimport", -108);
    return kImportFailed;
  }
}
