// Path texts for tests that compare an answer with std::filesystem's over
// every short path.
#pragma once

#include <string>
#include <vector>

namespace zarvo::files::testing {

// Every text of up to five bytes drawn from a name byte, "." and "/": roots,
// runs of separators, "." and ".." pieces and trailing separators in every
// combination.
inline std::vector<std::string> short_path_texts() {
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0; from < texts.size(); ++from) {
    if (texts[from].size() < 5) {
      for (const char byte : {'a', '.', '/'}) {
        texts.push_back(texts[from] + byte);
      }
    }
  }
  return texts;
}

} // namespace zarvo::files::testing
