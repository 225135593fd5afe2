// Reading one .ftl file: the Fluent parse, the program's rules for function
// calls (only NUMBER() and DATETIME(), each with fixed options, and no
// NUMBER() with non-default fraction digits on the variable of an
// enclosing plural selection) and where each message and term is declared.
#pragma once

#include "src/errors/localization_error.h"

#include "lib/fluent/ast.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::localization {

// One message or term of a file.
struct FluentDeclaration {
  std::string id;         // as written: a term with its "-"
  std::string name;       // without the "-"
  diagnostics::Span span; // the start of its line, the length of `id`
};

struct ParsedFluentResource {
  std::vector<FluentDeclaration> declarations; // in source order
  std::shared_ptr<const fluent::Resource> resource;
};

// Parses `text` (the file at `path`) and checks it. Every failure is the
// Parse case: "invalid Fluent resource {path}: {message}" pointing into the
// file, named by its path relative to `site_root` (when below it) with the
// language "Fluent". The first failure, in this order, is reported: the
// parser's first error; then, entry by entry in source order, the function
// calls; then a declaration whose line cannot be found.
std::expected<ParsedFluentResource, errors::LocalizationError>
parse_fluent_resource(const std::filesystem::path &path, std::string_view text,
                      const std::filesystem::path &site_root);

} // namespace zarvo::localization
