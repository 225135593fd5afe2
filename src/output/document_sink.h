// Where rendering hands each finished document, one at a time and in the
// build's order: a full build's staging folder writes it in a run with the
// ones around it (see publish.h), a quick build keeps it in a list until
// every check has passed.
#pragma once

#include "src/output/rendered_document.h"

#include <string_view>
#include <vector>

namespace zarvo::output {

class DocumentSink {
public:
  virtual ~DocumentSink() = default;

  // Takes the document for `path`; `bytes` are valid only for the call.
  // A sink that cannot take it keeps its failure for the caller to ask for
  // later, so that rendering goes on and its own failures come first.
  virtual void add(const OutputPath &path, std::string_view bytes) = 0;
};

// Keeps every document, in the order they came.
class DocumentList final : public DocumentSink {
public:
  void add(const OutputPath &path, std::string_view bytes) override {
    documents.push_back({path, std::string(bytes)});
  }

  std::vector<RenderedDocument> documents;
};

} // namespace zarvo::output
