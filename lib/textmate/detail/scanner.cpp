#include "lib/textmate/detail/scanner.h"

#include <oniguruma.h>

namespace textmate::detail {
namespace {

// Bounds the backtracking of one search, so that a pathological pattern
// costs time but cannot stall a build.
constexpr unsigned long kRetryLimit = 2'000'000;

void initialize_oniguruma() {
  // Oniguruma's own tables; immutable once set up, and set up once.
  static const bool done = [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    onig_initialize(encodings, 1);
    return true;
  }();
  (void)done;
}

OnigRegex compile(std::string_view source) {
  OnigRegex reg = nullptr;
  OnigErrorInfo info;
  auto *begin = reinterpret_cast<const OnigUChar *>(source.data());
  int rc = onig_new(&reg, begin, begin + source.size(), ONIG_OPTION_CAPTURE_GROUP,
                    ONIG_ENCODING_UTF8, ONIG_SYNTAX_DEFAULT, &info);
  return rc == ONIG_NORMAL ? reg : nullptr;
}

OnigRegex never_matching() {
  static constexpr std::string_view kNever = "(?!)";
  return compile(kNever);
}

bool mentions_g_anchor(std::string_view source) {
  for (std::size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] == '\\') {
      if (source[i + 1] == 'G')
        return true;
      ++i;
    }
  }
  return false;
}

} // namespace

Scanner::Scanner(const std::vector<std::string> &sources) : count_(sources.size()) {
  initialize_oniguruma();
  std::vector<OnigRegex> regs;
  regs.reserve(sources.size());
  for (auto &s : sources) {
    start_dependent_ = start_dependent_ || mentions_g_anchor(s);
    OnigRegex r = compile(s);
    regs.push_back(r ? r : never_matching());
  }
  if (onig_regset_new(&set_, static_cast<int>(regs.size()), regs.data()) != ONIG_NORMAL) {
    // A set refuses some option combinations; fall back to never matching.
    for (auto r : regs)
      onig_free(r);
    set_ = nullptr;
    return;
  }
  for (std::size_t i = 0; i < regs.size(); ++i) {
    OnigMatchParam *p = onig_new_match_param();
    onig_initialize_match_param(p);
    onig_set_retry_limit_in_match_of_match_param(p, kRetryLimit);
    onig_set_retry_limit_in_search_of_match_param(p, kRetryLimit);
    params_.push_back(p);
  }
}

Scanner::~Scanner() {
  if (set_)
    onig_regset_free(set_);
  for (auto p : params_)
    onig_free_match_param(p);
}

bool Scanner::find(std::string_view text, std::size_t start, std::uint64_t generation,
                   ScanMatch &out) {
  if (!set_ || count_ == 0 || start > text.size())
    return false;
  const int from = static_cast<int>(start);
  // A search from an earlier place on the same text whose match begins at
  // or after `start`, or that found nothing, already answers this one.
  if (!start_dependent_ && generation == generation_ && data_ == text.data() &&
      size_ == text.size() && searched_from_ >= 0 && searched_from_ <= from &&
      (!last_found_ || last_.begin() >= from)) {
    if (last_found_)
      out = last_;
    return last_found_;
  }
  generation_ = generation;
  data_ = text.data();
  size_ = text.size();
  searched_from_ = from;
  last_found_ = false;
  // The whole set in one search, position first. Searching each pattern
  // alone and keeping each one's result on the line costs as much or more
  // (several times as much for C++): a lone search cannot stop at the
  // earliest match found so far without also hiding the rest of the text
  // from the pattern, so it reads on through text that the winning match
  // covers. Oniguruma's regex-first order for a set is slower still.
  auto *str = reinterpret_cast<const OnigUChar *>(text.data());
  auto *end = str + text.size();
  int match_pos = 0;
  int index = onig_regset_search_with_param(
      set_, str, end, str + start, end, ONIG_REGSET_POSITION_LEAD, ONIG_OPTION_NONE,
      const_cast<OnigMatchParam **>(params_.data()), &match_pos);
  if (index < 0)
    return false;
  OnigRegion *region = onig_regset_get_region(set_, index);
  out.pattern = index;
  out.groups.resize(region->num_regs);
  for (int i = 0; i < region->num_regs; ++i)
    out.groups[i] = {region->beg[i], region->end[i]};
  last_ = out;
  last_found_ = true;
  return true;
}

std::string escape_regex(std::string_view text) {
  // Also right in an extended pattern, where "#" starts a comment and
  // white space is left out: every ASCII control character is written as
  // its code, and "#" and the space are escaped.
  static constexpr std::string_view kSpecial = "\\|(){}[]^$.*+?-#,/ ";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
      continue;
    }
    if (kSpecial.find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

} // namespace textmate::detail
