// Prints the colours a bundled highlighting theme gives text, one pair a
// line, "FOREGROUND BACKGROUND": its default text on its default background
// first, then each colour its rules set on the background it is shown on.
// code_contrast.py reads them for the themes an example site chooses.
// Usage: zarvo_theme_colors THEME
#include "lib/textmate/registry.h"
#include "lib/textmate/theme.h"

#include <iostream>
#include <set>
#include <string>
#include <utility>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: zarvo_theme_colors THEME\n";
    return 2;
  }
  auto registry = textmate::Registry::builtin();
  if (!registry) {
    std::cerr << "the bundled highlighter does not load\n";
    return 1;
  }
  auto theme = (*registry)->theme(argv[1]);
  if (!theme) {
    std::cerr << "no bundled theme " << argv[1] << "\n";
    return 1;
  }
  const textmate::Theme &colors = **theme;
  std::set<std::pair<std::string, std::string>> printed;
  auto print = [&](const textmate::Style &style) {
    std::pair<std::string, std::string> pair{colors.foregrounds()[style.foreground],
                                             colors.backgrounds()[style.background]};
    if (printed.insert(pair).second) {
      std::cout << pair.first << " " << pair.second << "\n";
    }
  };
  print({});
  for (const textmate::Style &style : colors.rule_colors()) {
    print(style);
  }
  return 0;
}
