/*
 * Renders a report in separate passes over one tree. collect() copies what is to be shown into
 * nested Blocks and lays out the excerpts on the way, largest_line() searches that tree for the
 * gutter width, and a Writer then appends the text line by line. The width has to be known before
 * the first excerpt is written, because related diagnostics further down share the same gutter.
 */
#include "src/diagnostics/report.h"

#include "src/diagnostics/detail/excerpt.h"

#include <algorithm>

namespace zarvo::diagnostics {
namespace {

// What one diagnostic shows, copied out of it so that related diagnostics
// (which live only during one call of related()) need not be kept alive.
struct Block {
  std::string message;
  std::optional<std::string> code;
  struct LabelledExcerpt {
    std::string name;
    detail::Excerpt excerpt;
    std::optional<std::string> label;
  };
  std::vector<LabelledExcerpt> excerpts;
  std::optional<std::string> help;
  std::vector<std::string> causes;
  std::vector<Block> related;
};

// Follows nested diagnostics to the innermost one. A diagnostic that names itself ends the walk
// instead of looping.
const Diagnostic &shown_diagnostic(const Diagnostic &diagnostic) {
  const Diagnostic *current = &diagnostic;
  while (const Diagnostic *nested = current->diagnostic_source()) {
    if (nested == current) {
      break;
    }
    current = nested;
  }
  return *current;
}

Block collect(const Diagnostic &original) {
  const Diagnostic &d = shown_diagnostic(original);
  // The values follow the field order of Block; excerpts, causes and related start empty and are
  // filled below.
  Block block{d.message(), d.code(), {}, d.help(), {}, {}};
  const DiagnosticSource *source = d.source_code();
  if (auto labels = d.labels(); source != nullptr && labels) {
    for (const Label &label : *labels) {
      block.excerpts.push_back(
          {source->name, detail::layout_excerpt(source->text, label.span), label.text});
    }
  }
  // A cause contributes its message alone: its code, labels and help are not asked for.
  for (const Diagnostic *cause = d.cause(); cause != nullptr; cause = cause->cause()) {
    block.causes.push_back(cause->message());
  }
  // The list owns its elements until this block ends, so each one is copied into a Block before
  // then.
  if (auto related = d.related()) {
    for (const auto &item : *related) {
      block.related.push_back(collect(*item));
    }
  }
  return block;
}

std::size_t largest_line(const Block &block) {
  std::size_t largest = 0;
  for (const auto &labelled : block.excerpts) {
    for (const auto &row : labelled.excerpt.rows) {
      largest = std::max(largest, row.line);
    }
  }
  for (const Block &related : block.related) {
    largest = std::max(largest, largest_line(related));
  }
  return largest;
}

class Writer {
public:
  Writer(bool colour, std::size_t gutter) : colour_(colour), gutter_(gutter) {}

  void block(const Block &b, std::string_view lead) {
    line(std::string(lead) + paint(b.message, "1"));
    if (b.code) {
      line("  code: " + paint(*b.code, "35"));
    }
    for (const auto &labelled : b.excerpts) {
      excerpt(labelled);
    }
    if (b.help) {
      line(paint("  help: " + *b.help, "36"));
    }
    for (const std::string &cause : b.causes) {
      line("  caused by: " + cause);
    }
    for (const Block &related : b.related) {
      line("");
      block(related, "note: ");
    }
  }

  // Moves the text out, so it is called once, after the last block.
  std::string finish() {
    if (!out_.empty()) {
      out_.pop_back(); // the report ends without a line break
    }
    return std::move(out_);
  }

private:
  void excerpt(const Block::LabelledExcerpt &labelled) {
    const detail::Excerpt &ex = labelled.excerpt;
    line("  " + paint("-->", "34") + " " + labelled.name + ":" + std::to_string(ex.line) + ":" +
         std::to_string(ex.column));
    line(empty_gutter());
    for (std::size_t i = 0; i < ex.rows.size(); ++i) {
      const detail::ExcerptRow &row = ex.rows[i];
      if (row.line == 0) {
        line(paint("...", "34"));
        continue;
      }
      std::string number = std::to_string(row.line);
      number.insert(0, gutter_ - number.size(), ' ');
      // An empty line gets no space after the bar, which avoids trailing blanks.
      line(paint(number + " |", "34") + (row.text.empty() ? "" : " " + row.text));
      std::string marks(row.caret_width, '^');
      if (i + 1 == ex.rows.size() && labelled.label) {
        marks += " " + *labelled.label;
      }
      line(empty_gutter() + " " + std::string(row.caret_offset, ' ') + paint(marks, "1;31"));
    }
    line(empty_gutter());
  }

  std::string empty_gutter() const { return paint(std::string(gutter_, ' ') + " |", "34"); }

  // Empty text stays empty even with colour, without a bare pair of escapes.
  std::string paint(const std::string &text, std::string_view sgr) const {
    if (!colour_ || text.empty()) {
      return text;
    }
    return "\x1b[" + std::string(sgr) + "m" + text + "\x1b[0m";
  }

  void line(const std::string &text) {
    out_ += text;
    out_ += '\n';
  }

  bool colour_;
  std::size_t gutter_;
  std::string out_;
};

} // namespace

std::string render_report(const Diagnostic &diagnostic, bool colour) {
  const Block block = collect(diagnostic);
  // The gutter is the digit count of the largest line: 9 gives 1, 12 gives 2.
  Writer writer(colour, std::to_string(largest_line(block)).size());
  writer.block(block, "");
  return writer.finish();
}

} // namespace zarvo::diagnostics
