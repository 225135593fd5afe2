#include "src/markdown/analysis/word_count.h"

#include "src/markdown/detail/unicode.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace zarvo::markdown {

std::uint64_t count_words(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // Made once per thread: making a word iterator costs more than counting
  // the words of a typical page.
  thread_local const std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !words) {
    return 0;
  }
  UText *utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    return 0;
  }
  words->setText(utext, status);
  std::uint64_t count = 0;
  std::int32_t start = words->first();
  for (std::int32_t end = words->next(); end != icu::BreakIterator::DONE;
       start = end, end = words->next()) {
    bool alphanumeric = false;
    const std::string_view segment =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    detail::for_each_character(segment, [&](char32_t c, std::size_t, std::size_t) {
      alphanumeric = alphanumeric || detail::is_alphanumeric(c);
    });
    count += alphanumeric ? 1 : 0;
  }
  utext_close(utext);
  return count;
}

std::uint64_t reading_minutes(std::uint64_t words, std::uint64_t words_per_minute) {
  return words / words_per_minute + (words % words_per_minute != 0 ? 1 : 0);
}

} // namespace zarvo::markdown
