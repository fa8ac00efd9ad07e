// The help text's layout: CLI11's, with an argument that takes many values shown as in the
// usage line ("FILE...").
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace lvimport {

class HelpFormat final : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    return positional && Many(option) ? name + "..." : name;
  }
  // The usage line's form, which CLI11 makes from the name above.
  std::string make_option_usage(const CLI::Option* option) const override {
    std::string usage = make_option_name(option, true);
    return option->get_required() ? usage : "[" + usage + "]";
  }
  // Without the " ..." that CLI11 puts after the type name of such an argument, which it has
  // none of here.
  std::string make_option_opts(const CLI::Option* option) const override {
    std::string opts = CLI::Formatter::make_option_opts(option);
    constexpr std::string_view kMany = " ...";
    if (option->get_positional() && Many(option) && opts.rfind(kMany, 0) == 0)
      opts.erase(0, kMany.size());
    return opts;
  }

 private:
  static bool Many(const CLI::Option* option) { return option->get_expected_max() > 1; }
};

}  // namespace lvimport
