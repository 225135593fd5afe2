// Prints docs/highlighting-names.md: every theme and every language of the
// bundled highlighter, as an author writes them in zarvo.toml and after the
// fence of a code block. scripts/gen-highlighting-names writes its output to
// the file, and a test compares the two.
#include "lib/textmate/highlight.h"
#include "lib/textmate/registry.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The themes are sorted by name in a local copy, so the order of the rows does not hang on the
// order in which the registry lists them.
void print_themes(const textmate::Registry &registry) {
  std::vector<textmate::ThemeInfo> themes = registry.themes();
  std::ranges::sort(themes, {}, &textmate::ThemeInfo::name);
  std::cout << "## Themes\n\n"
               "The names for `theme.light` and `theme.dark` of `[markdown.highlighting]`.\n\n"
               "| name | display name | kind |\n|---|---|---|\n";
  for (const textmate::ThemeInfo &theme : themes) {
    std::cout << "| `" << theme.name << "` | " << theme.display_name << " | "
              << (theme.dark ? "dark" : "light") << " |\n";
  }
}

// Joins the aliases in the language's own order, each in backquotes. Empty text marks the first
// one, so "js" and "mjs" become "`js`, `mjs`", and a language without aliases gets an empty cell.
std::string aliases_of(const textmate::LanguageInfo &language) {
  std::string text;
  for (const std::string &alias : language.aliases) {
    text += (text.empty() ? "`" : ", `") + alias + "`";
  }
  return text;
}

void print_languages(const textmate::Registry &registry) {
  std::vector<textmate::LanguageInfo> languages;
  // Languages marked injection_only get no row. The filter fills a local vector, which can then be
  // sorted without touching the registry.
  std::ranges::copy_if(registry.languages(), std::back_inserter(languages),
                       [](const textmate::LanguageInfo &l) { return !l.injection_only; });
  std::ranges::sort(languages, {}, &textmate::LanguageInfo::name);
  std::cout << "\n## Languages\n\n"
               "The words after the opening fence of a code block. A name or any of its "
               "aliases selects the language; `plain`, `text`, `txt` and `plaintext` (and a "
               "block without a word) are plain text.\n\n"
               "| name | aliases | display name |\n|---|---|---|\n";
  for (const textmate::LanguageInfo &language : languages) {
    std::cout << "| `" << language.name << "` | " << aliases_of(language) << " | "
              << language.display_name << " |\n";
  }
}

} // namespace

int main() {
  auto registry = textmate::Registry::builtin();
  // The check comes before anything is printed, so a failed load leaves stdout empty and shows
  // only as the message on stderr and status 1. Below, the first star takes the value out of the
  // result and the second reaches the registry it points to.
  if (!registry) {
    std::cerr << "the bundled highlighter does not load\n";
    return 1;
  }
  std::cout << "# Highlighting names\n\n"
               "Generated from the bundled highlighter by scripts/gen-highlighting-names; do not "
               "edit by hand.\n\n";
  print_themes(**registry);
  print_languages(**registry);
  return 0;
}
