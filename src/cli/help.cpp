/*
 * Renders help, usage and version texts from a CommandSpec and returns them as strings.
 * render_help joins the description, the usage line and one aligned table each for subcommands and
 * options.
 */
#include "src/cli/help.h"

#include <algorithm>

namespace zarvo::cli {
// A value option shows its placeholder, as in "--root <ROOT>"; a switch is its bare name.
std::string option_label(const OptionSpec &option) {
  std::string label(option.name);
  if (option.takes_value()) {
    label += " <" + std::string(option.value_name) + ">";
  }
  return label;
}

namespace {

struct Row {
  std::string label;
  std::string text;
};

// Rows indented by two spaces, their texts aligned two spaces after the
// longest label.
std::string table(const std::vector<Row> &rows) {
  std::size_t width = 0;
  for (const Row &row : rows) {
    width = std::max(width, row.label.size());
  }
  std::string out;
  for (const Row &row : rows) {
    // The width is the longest label's, so the subtraction cannot wrap below zero. With a longest
    // label of 26 characters, "--help" (6) gets 22 spaces and its text starts after 30 columns.
    out += "  " + row.label + std::string(width - row.label.size() + 2, ' ') + row.text + "\n";
  }
  return out;
}

} // namespace

std::string render_version(const CommandSpec &spec) {
  return std::string(spec.name) + " " + std::string(spec.version.value_or("")) + "\n";
}

std::string render_usage(const CommandSpec &spec, std::string_view path) {
  return "Usage: " + std::string(path) + " [OPTIONS]" +
         (spec.subcommands.empty() ? "" : " [COMMAND]");
}

std::string render_help(const CommandSpec &spec, std::string_view path) {
  std::string out = std::string(spec.about) + "\n\n" + render_usage(spec, path) + "\n";
  if (!spec.subcommands.empty()) {
    std::vector<Row> commands;
    for (const CommandSpec &sub : spec.subcommands) {
      commands.push_back({std::string(sub.name), std::string(sub.about)});
    }
    out += "\nCommands:\n" + table(commands);
  }
  std::vector<Row> options;
  for (const OptionSpec &option : spec.options) {
    std::string text(option.help);
    if (option.default_text) {
      text += " [default: " + std::string(*option.default_text) + "]";
    }
    options.push_back({option_label(option), std::move(text)});
  }
  // The spec's options do not include --help or --version, so they are added before the table is
  // laid out and count towards its width.
  options.push_back({"--help", "Print help"});
  if (spec.version) {
    options.push_back({"--version", "Print version"});
  }
  return out + "\nOptions:\n" + table(options);
}

} // namespace zarvo::cli
