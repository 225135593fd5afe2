// Feeds arbitrary bytes to the tokenizer and checks what must hold for every
// input: no crash, valid UTF-8 in every token, lowercase names, unique
// attribute names, and text that always comes as one run.
//
// Build with -DZARVO_FUZZ=ON in a clang build directory, then run
//   html_fuzzer -dict=lib/html/tokenizer_fuzzer.dict -max_len=4096 CORPUS_DIR
#include "lib/html/tokenizer.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

void require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

void require_utf8(std::string_view s) {
  require(utf8::is_valid(s));
}

void require_name(std::string_view name) {
  require(!name.empty());
  require_utf8(name);
  for (char c : name) {
    require(!ascii::is_upper(c));
  }
}

class Checker final : public html::TokenSink {
public:
  void token(const html::Token &token) override {
    bool is_text = std::holds_alternative<html::Characters>(token);
    require(!(is_text && last_was_text_));
    last_was_text_ = is_text;
    std::visit([](const auto &t) { check(t); }, token);
  }

private:
  static void check(const html::StartTag &t) {
    require_name(t.name);
    std::set<std::string_view> names;
    for (const html::Attribute &a : t.attributes) {
      require_name(a.name);
      require_utf8(a.value);
      require(names.insert(a.name).second);
    }
  }
  static void check(const html::EndTag &t) { require_name(t.name); }
  static void check(const html::Characters &t) {
    require(!t.text.empty());
    require_utf8(t.text);
  }
  static void check(const html::Comment &t) { require_utf8(t.data); }
  static void check(const html::Doctype &t) {
    require_utf8(t.name.value_or(""));
    require_utf8(t.public_identifier.value_or(""));
    require_utf8(t.system_identifier.value_or(""));
  }

  bool last_was_text_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Checker checker;
  html::tokenize(std::string_view(reinterpret_cast<const char *>(data), size), checker);
  return 0;
}
