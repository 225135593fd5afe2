// The diagnostic of a margin-footnote content that cannot be planned, as
// the site error carries it:
//   <message>
//     code: zarvo::markdown::margin_footnotes
//     ... the span, with the label
//     help: <help>
//   note: first definition of this margin footnote   (duplicates only)
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/markdown_records.h"

namespace zarvo::markdown {

// The record belongs to the site error, which carries it unchanged.
using MarginFootnoteDiagnostic = errors::MarginFootnoteDiagnostic;

// The record as a diagnostic; borrows it.
class MarginFootnoteDiagnosticView final : public diagnostics::Diagnostic {
public:
  explicit MarginFootnoteDiagnosticView(const MarginFootnoteDiagnostic &record) : record_(record) {}

  std::string message() const override { return record_.message; }
  std::optional<std::string> code() const override { return "zarvo::markdown::margin_footnotes"; }
  std::optional<std::string> help() const override { return record_.help; }
  const diagnostics::DiagnosticSource *source_code() const override { return &record_.source_code; }
  std::optional<std::vector<diagnostics::Label>> labels() const override {
    return std::vector<diagnostics::Label>{{record_.label, record_.span, false}};
  }
  std::optional<diagnostics::RelatedList> related() const override {
    return errors::present_origins(record_.related);
  }

private:
  const MarginFootnoteDiagnostic &record_;
};

} // namespace zarvo::markdown
