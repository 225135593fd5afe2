/*
 * Walks the argument list once from left to right, with one LevelParser per command level. Options
 * fill that level's ParsedCommand, and the first subcommand name hands the remaining arguments to
 * a new LevelParser whose result is nested in the outer one. Defaults go in after the arguments
 * are read, so they fill only what was not given. Help, version and error answers travel back as
 * the unexpected side of the result and end the walk at once.
 */
#include "src/cli/parser.h"

#include "lib/utf8/utf8.h"
#include "src/cli/help.h"

#include <algorithm>

namespace zarvo::cli {
namespace {

using Result = std::expected<ParsedCommand, ParserExit>;

class LevelParser {
public:
  // The spec and the arguments are borrowed, so both must outlive the parser; only the path is
  // owned, since it grows with each level.
  LevelParser(const CommandSpec &spec, std::string path, std::span<const std::string> args)
      : spec_(spec), path_(std::move(path)), args_(args) {}

  Result run() {
    for (pos_ = 0; pos_ < args_.size(); ++pos_) {
      const std::string &arg = args_[pos_];
      if (arg == "--help") {
        return std::unexpected(ParserExit{0, true, render_help(spec_, path_)});
      }
      if (spec_.version && arg == "--version") {
        return std::unexpected(ParserExit{0, true, render_version(spec_)});
      }
      // A bare "--" and short forms such as "-h" fall through to the subcommand lookup and, when
      // no name matches, are reported as unexpected.
      if (arg.size() > 2 && arg.starts_with("--")) {
        if (auto failure = option(arg)) {
          return std::unexpected(std::move(*failure));
        }
        continue;
      }
      if (const CommandSpec *sub = subcommand(arg)) {
        return with_subcommand(*sub);
      }
      return std::unexpected(error("unexpected argument '" + shown(arg) + "' found"));
    }
    add_defaults();
    // ParsedCommand holds a unique_ptr and can only be moved, so a parser is good for one run.
    return std::move(parsed_);
  }

private:
  // Reads one "--name" or "--name=value" argument (and the value after it).
  std::optional<ParserExit> option(const std::string &arg) {
    const std::size_t equals = arg.find('=');
    // Without "=" the count is npos and the name is the whole argument. Only the first "=" splits:
    // "--root=a=b" gives "--root" and "a=b".
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const auto found = std::find_if(spec_.options.begin(), spec_.options.end(),
                                    [&](const OptionSpec &o) { return o.name == name; });
    if (found == spec_.options.end()) {
      return error("unexpected argument '" + shown(arg) + "' found");
    }
    const OptionSpec &spec = *found;
    if (parsed_.has(spec.name)) {
      return error("the argument '" + option_label(spec) + "' cannot be used multiple times");
    }
    std::optional<std::string_view> raw;
    if (equals != std::string::npos) {
      raw = std::string_view(arg).substr(equals + 1);
    }
    if (!spec.takes_value()) {
      if (raw) {
        return error("unexpected value '" + shown(*raw) + "' for '" + option_label(spec) +
                     "' found; no more were expected");
      }
      parsed_.values.emplace(spec.name, true);
      return std::nullopt;
    }
    // A following argument that starts with "--" is not taken as the value, so "--root --quick"
    // lacks one, while "--root=--quick" supplies it. Advancing pos_ here keeps run() from reading
    // the value as an argument of its own.
    if (!raw && pos_ + 1 < args_.size() && !args_[pos_ + 1].starts_with("--")) {
      raw = args_[++pos_];
    }
    if (!raw) {
      return error("a value is required for '" + option_label(spec) + "' but none was supplied");
    }
    auto value = spec.parse(*raw);
    if (!value) {
      return error("invalid value '" + shown(*raw) + "' for '" + option_label(spec) +
                   "': " + value.error());
    }
    parsed_.values.emplace(spec.name, std::move(*value));
    return std::nullopt;
  }

  const CommandSpec *subcommand(std::string_view arg) const {
    const auto found = std::find_if(spec_.subcommands.begin(), spec_.subcommands.end(),
                                    [&](const CommandSpec &c) { return c.name == arg; });
    return found == spec_.subcommands.end() ? nullptr : &*found;
  }

  Result with_subcommand(const CommandSpec &sub) {
    Result inner =
        LevelParser(sub, path_ + " " + std::string(sub.name), args_.subspan(pos_ + 1)).run();
    // The inner failure is passed on untouched, so its usage line names the level that met the
    // problem.
    if (!inner) {
      return inner;
    }
    add_defaults();
    parsed_.subcommand_name = sub.name;
    parsed_.subcommand = std::make_unique<ParsedCommand>(std::move(*inner));
    return std::move(parsed_);
  }

  void add_defaults() {
    for (const OptionSpec &spec : spec_.options) {
      if (spec.default_text && !parsed_.has(spec.name)) {
        if (auto value = spec.parse(*spec.default_text)) {
          parsed_.values.emplace(spec.name, std::move(*value));
        }
      }
    }
  }

  ParserExit error(const std::string &message) const {
    return {2, false,
            "error: " + message + "\n\n" + render_usage(spec_, path_) +
                "\n\nFor more information, try '" + path_ + " --help'.\n"};
  }

  static std::string shown(std::string_view raw) { return utf8::to_lossy(raw); }

  const CommandSpec &spec_;
  std::string path_;
  std::span<const std::string> args_;
  std::size_t pos_ = 0;
  ParsedCommand parsed_;
};

} // namespace

std::expected<ParsedCommand, ParserExit> parse_arguments(const CommandSpec &spec,
                                                         std::span<const std::string> args) {
  return LevelParser(spec, std::string(spec.name), args).run();
}

} // namespace zarvo::cli
