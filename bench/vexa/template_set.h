// A synthetic set of site templates for the compile benchmark.
#pragma once

#include <string>
#include <vector>

namespace vexa::bench {

struct SourceTemplate {
  std::string name;
  std::string source;
};

/// `count` templates of about `lines` lines each, mixing text, output tags,
/// filters, loops, conditions, blocks, includes and components as site
/// templates do. Deterministic.
std::vector<SourceTemplate> make_template_set(int count, int lines);

} // namespace vexa::bench
