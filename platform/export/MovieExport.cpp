/*
 * Turns an export request into a finished file or an error code. Export picks a form, lets the
 * form's check fill the job, creates the output, and has the form write it before the commit. The
 * job carries the tracks chosen by the check over to the writer, so the two must run in that
 * order.
 */
#include "platform/export/MovieExport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <new>

#include "host/HostErrors.h"
#include "platform/export/ExportForms.h"
#include "platform/export/OutputFile.h"

namespace lvp {
namespace {

std::string Lowercase(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// A form name takes precedence, and an unknown one gives null without falling back on the
// extension.
const ExportForm* FormFor(const std::string& path, const std::string& form) {
  if (!form.empty()) return FindExportForm(Lowercase(form));
  std::string extension = Lowercase(std::filesystem::path(path).extension().string());
  // Extension lists may hold empty strings, which a path without an extension would otherwise
  // match.
  if (extension.empty()) return nullptr;
  for (const ExportForm& f : ExportForms())
    if (std::find(f.extensions.begin(), f.extensions.end(), extension) != f.extensions.end())
      return &f;
  return nullptr;
}

lv::OSErr Export(const lv::MovieRecord& movie, const ExportRequest& request,
                 ExportOutcome& outcome) {
  const ExportForm* form = FormFor(request.path, request.form);
  if (!form) return lv::kParamErr;
  ExportJob job{*form, movie, request, outcome, {}};
  // Runs before the output is created, so a refused movie touches no file.
  if (lv::OSErr error = form->check(job)) return error;
  std::unique_ptr<OutputFile> out;
  if (lv::OSErr error = OutputFile::Create(request.path, request.replace, &out)) return error;
  if (lv::OSErr error = form->write(job, *out)) return error;
  return out->Commit();
}

}  // namespace

std::optional<std::string_view> ChooseExportForm(const std::string& path, const std::string& form) {
  const ExportForm* found = FormFor(path, form);
  if (!found) return std::nullopt;
  return found->name;
}

std::vector<std::string> ExportFormList() {
  std::vector<std::string> list;
  for (const ExportForm& f : ExportForms()) {
    std::string extensions;
    for (std::string_view e : f.extensions)
      if (!e.empty()) extensions += (extensions.empty() ? "" : ", ") + std::string(e);
    list.push_back(std::string(f.name) + " (" + extensions + ")");
  }
  return list;
}

ExportOutcome ExportMovie(const lv::MovieRecord& movie, const ExportRequest& request) {
  ExportOutcome outcome;
  // By the time the exception arrives here, unwinding has destroyed the OutputFile and so removed
  // its temporary file.
  try {
    outcome.result = Export(movie, request, outcome);
  } catch (const std::bad_alloc&) {
    outcome.result = lv::kMemFullErr;
  }
  return outcome;
}

}  // namespace lvp
