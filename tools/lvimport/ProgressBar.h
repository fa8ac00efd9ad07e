// How far a download and its import have come, as one line on a terminal that is drawn over in
// place: the file's name, a bar and the share of the data that have arrived, the sizes, and the
// importer's load state.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/importing/ImportService.h"

namespace lvimport {

// The line for these figures, without the carriage return that puts it over the one before.
// A long name keeps its end; a file of unknown size shows no share.
std::string ProgressLine(std::string_view name, const lvp::ImportProgress& progress);

class ProgressBar {
 public:
  ProgressBar(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}
  ~ProgressBar() { Erase(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Draws the line when it differs from the one shown.
  void Show(const lvp::ImportProgress& progress);
  // Blanks the line, so that what is printed next starts on a clean one.
  void Erase();

 private:
  void Draw(const std::string& line);

  std::FILE* out_;
  std::string name_;
  std::string shown_;
};

}  // namespace lvimport
