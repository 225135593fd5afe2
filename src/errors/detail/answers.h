// What each SiteError variant answers: one `answer` and one `debug_variant`
// overload per variant, declared in the `*_answers.h` of the variant's area
// beside this file. Adding a variant means adding its two overloads there and
// listing it in SiteError::Variant; nothing else changes shape.
#pragma once

#include "src/errors/asset_error.h"
#include "src/errors/collection_error.h"
#include "src/errors/content_error.h"
#include "src/errors/content_records.h"
#include "src/errors/content_variants.h"
#include "src/errors/generated_errors.h"
#include "src/errors/licensing_error.h"
#include "src/errors/localization_error.h"
#include "src/errors/markdown_records.h"
#include "src/errors/model_records.h"
#include "src/errors/output_error.h"
#include "src/errors/page_records.h"
#include "src/errors/series_error.h"
#include "src/errors/source_error.h"
#include "src/errors/taxonomy_error.h"
#include "src/errors/template_error.h"

namespace zarvo::errors::detail {

// All answers of one variant at once. Labels, related lists and texts are
// built afresh on each call; pointers borrow from the variant.
struct Answers {
  std::string message;
  std::optional<std::string> code;
  std::optional<std::string> help;
  const diagnostics::DiagnosticSource *source = nullptr;
  std::optional<diagnostics::Label> label;
  std::optional<diagnostics::RelatedList> related;
  const diagnostics::Diagnostic *cause = nullptr;
};

} // namespace zarvo::errors::detail
