#include "vexa/src/template/inheritance.h"

#include <algorithm>
#include <unordered_set>

namespace vexa {
namespace {

bool calls_super(const Chunk &chunk) {
  return std::any_of(chunk.instructions.begin(), chunk.instructions.end(), [](const ChunkEntry &e) {
    return e.instruction.op() == OpCode::CallFunction && e.instruction.name() == "super";
  });
}

} // namespace

std::expected<std::vector<std::string>, Error> resolve_parent_chain(const TemplateLookup &lookup,
                                                                    const Template &start) {
  // The set beside the ordered chain answers "already in the chain?" at once,
  // so a deep chain costs its length and not its square.
  std::vector<std::string> chain;
  std::unordered_set<std::string> seen{start.name};
  for (const Template *current = &start; current->parent;) {
    const auto resolved = lookup.resolve_template_name(*current->parent);
    if (!resolved)
      return std::unexpected(
          Error{errors::MissingParent{current->name, *current->parent}, nullptr});
    chain.push_back(*resolved);
    if (!seen.insert(*resolved).second)
      return std::unexpected(Error{errors::CircularExtend{start.name, chain}, nullptr});
    current = lookup.find_template(*resolved);
    if (current == nullptr)
      return std::unexpected(Error{errors::TemplateNotFound{*resolved}, nullptr});
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Depth-first over the include graph with an explicit stack, so that a long
// include chain cannot exhaust the call stack. The set of the names on the
// path mirrors the ordered path, which the cycle message lists.
std::expected<void, Error> check_include_cycles(const TemplateLookup &lookup,
                                                const Template &start) {
  struct Frame {
    UseTable::const_iterator next;
    UseTable::const_iterator end;
  };
  std::vector<std::string> path{start.name};
  std::unordered_set<std::string> on_path{start.name};
  std::unordered_set<std::string> visited;
  std::vector<Frame> stack{{start.include_uses.begin(), start.include_uses.end()}};
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.next == frame.end) {
      stack.pop_back();
      if (!stack.empty()) {
        on_path.erase(path.back());
        visited.insert(std::move(path.back()));
        path.pop_back();
      }
      continue;
    }
    const std::string &written = (frame.next++)->first;
    const auto resolved = lookup.resolve_template_name(written);
    if (!resolved || visited.contains(*resolved))
      continue;
    if (on_path.contains(*resolved)) {
      path.push_back(*resolved);
      return std::unexpected(Error{errors::CircularInclude{*resolved, path}, nullptr});
    }
    const Template *included = lookup.find_template(*resolved);
    if (included == nullptr)
      continue;
    on_path.insert(*resolved);
    path.push_back(*resolved);
    stack.push_back(Frame{included->include_uses.begin(), included->include_uses.end()});
  }
  return {};
}

std::expected<std::map<std::string, BlockLineage>, Error>
collect_block_lineage(const TemplateLookup &lookup, const Template &tpl,
                      std::span<const std::string> extends_chain) {
  std::map<std::string, BlockLineage> lineages;
  for (const auto &[block, chunk] : tpl.blocks) {
    BlockLineage lineage{chunk};
    for (auto it = extends_chain.rbegin();
         it != extends_chain.rend() && calls_super(*lineage.back()); ++it) {
      const Template *ancestor = lookup.find_template(*it);
      if (ancestor == nullptr)
        return std::unexpected(Error{errors::TemplateNotFound{*it}, nullptr});
      if (auto found = ancestor->blocks.find(block); found != ancestor->blocks.end())
        lineage.push_back(found->second);
    }
    lineages.emplace(block, std::move(lineage));
  }
  return lineages;
}

// Templates are taken in the order of their chains' lengths, so a parent is
// done before its children: its table then holds, for every block it
// inherits, the lineage of the nearest ancestor beyond it that defines the
// block, and a child needs no more than its nearest ancestor's table.
void inherit_block_lineage(LineageTable &lineages, const ExtendsChains &chains) {
  std::vector<ExtendsChains::const_pointer> children;
  children.reserve(chains.size());
  for (const auto &entry : chains)
    if (!entry.second.empty())
      children.push_back(&entry);
  std::sort(children.begin(), children.end(),
            [](const auto *a, const auto *b) { return a->second.size() < b->second.size(); });
  for (const auto *child : children) {
    const auto &[name, chain] = *child;
    std::map<std::string, BlockLineage> &own = lineages[name];
    for (auto ancestor = chain.rbegin(); ancestor != chain.rend(); ++ancestor) {
      const auto found = lineages.find(*ancestor);
      if (found == lineages.end())
        continue;
      for (const auto &[block, lineage] : found->second)
        own.try_emplace(block, lineage);
      break;
    }
  }
}

} // namespace vexa
