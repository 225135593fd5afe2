// A set of files that publication copies verbatim: the asset catalogue, the
// deployment files and the licence texts each offer this view of
// themselves, and publication needs nothing else of them.
#pragma once

#include "src/diagnostics/invariant.h"
#include "src/output/output_path.h"

#include <filesystem>
#include <vector>

namespace zarvo::output {

class CopiedFileSet {
public:
  virtual ~CopiedFileSet() = default;

  // The set's output paths, in path order; publication copies in this order.
  virtual const std::vector<OutputPath> &copied_file_output_paths() const = 0;
  // The source file of one of those paths. Asked only for listed paths.
  virtual const std::filesystem::path &copied_file_source(const OutputPath &path) const = 0;
};

// The lookup behind copied_file_source for sets kept as an ordered map from
// output path to a record: `source` picks the path out of the record. A
// miss breaks the set's own listing and stops the program with `guarantee`.
template <class Map, class Source>
const std::filesystem::path &find_copied_file_source(const Map &map, const OutputPath &path,
                                                     Source source, std::string_view guarantee) {
  const auto it = map.find(path);
  if (it == map.end()) {
    diagnostics::invariant_broken(guarantee);
  }
  return source(it->second);
}

} // namespace zarvo::output

namespace zarvo::output {

// A set without files: a copied set that a build does not have (yet).
class NoCopiedFiles final : public CopiedFileSet {
public:
  const std::vector<OutputPath> &copied_file_output_paths() const override { return paths_; }
  const std::filesystem::path &copied_file_source(const OutputPath &) const override {
    diagnostics::invariant_broken("an empty copied set is asked for no source");
  }

private:
  std::vector<OutputPath> paths_;
};

} // namespace zarvo::output
