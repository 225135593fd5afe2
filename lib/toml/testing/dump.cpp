/*
 * Turns TOML text, or a value already read, into one line of text that tests compare.
 * parse_and_dump parses and then either formats the error or hands the root to dump, which starts
 * an empty string. The helpers append to that one string, and append calls itself for array
 * elements and table members, so the output follows the order in which the containers are walked.
 */
#include "lib/toml/testing/dump.h"

#include "lib/ascii/ascii.h"

#include <charconv>

namespace toml::testing {
namespace {

void append_quoted(std::string &out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass as below 0x20, so UTF-8
    // text would come out escaped.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      auto end = std::to_chars(buffer, buffer + sizeof buffer, u, 16).ptr;
      out += "\\u{";
      out.append(buffer, end);
      out += '}';
    } else {
      out += c;
    }
  }
  out += '"';
}

void append_key(std::string &out, std::string_view key) {
  // An empty key has no bare form and must print as "".
  bool bare = !key.empty();
  for (char c : key)
    bare = bare && (ascii::is_alphanumeric(c) || c == '_' || c == '-');
  if (bare)
    out += key;
  else
    append_quoted(out, key);
}

void append(std::string &out, Value value) {
  switch (value.kind()) {
  case Kind::string:
    append_quoted(out, value.as_string());
    break;
  case Kind::integer:
    out += to_decimal(value.as_integer());
    break;
  case Kind::floating: {
    // 32 bytes are enough: the shortest form of a double takes at most 24.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value.as_float()).ptr;
    out += "f:";
    out.append(buffer, end);
    break;
  }
  case Kind::boolean:
    out += value.as_boolean() ? "true" : "false";
    break;
  case Kind::date_time:
    append_toml_text(out, value.as_date_time());
    break;
  case Kind::array: {
    out += '[';
    bool first = true;
    for (Value element : value.as_array()) {
      if (!first)
        out += ',';
      first = false;
      append(out, element);
    }
    out += ']';
    break;
  }
  case Kind::table: {
    out += '{';
    bool first = true;
    for (const Member &member : value.as_table()) {
      if (!first)
        out += ',';
      first = false;
      append_key(out, member.key);
      out += '=';
      append(out, member.value);
    }
    out += '}';
    break;
  }
  }
}

} // namespace

std::string dump(Value value) {
  std::string out;
  append(out, value);
  return out;
}

std::string parse_and_dump(std::string_view text) {
  auto document = parse(text);
  if (!document) {
    return "error: " + document.error().message + " @" +
           std::to_string(document.error().span.start) + "-" +
           std::to_string(document.error().span.end);
  }
  return dump(document->root().as_value());
}

} // namespace toml::testing
