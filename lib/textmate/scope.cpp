/*
 * Interns scope paths as chains of parent pointers: a push looks up each parent and name pair
 * first and adds a node only for a new pair.
 */
#include "lib/textmate/scope.h"

#include <algorithm>

namespace textmate {

const ScopeNode *ScopePool::push_one(const ScopeNode *parent, std::string_view name) {
  if (auto it = index_.find(Key{parent, name}); it != index_.end())
    return it->second;
  auto &node = nodes_.emplace_back(
      ScopeNode{parent, std::string(name), static_cast<std::uint32_t>(nodes_.size())});
  // The key must view node.name, since the caller's text may not outlive the call; a deque's
  // emplace_back never moves existing elements, so view and pointer stay good.
  index_.emplace(Key{parent, node.name}, &node);
  return &node;
}

const ScopeNode *ScopePool::push(const ScopeNode *parent, std::string_view names) {
  while (!names.empty()) {
    auto space = names.find(' ');
    auto part = names.substr(0, space);
    if (!part.empty())
      parent = push_one(parent, part);
    if (space == std::string_view::npos)
      break;
    names.remove_prefix(space + 1);
  }
  return parent;
}

std::vector<std::string> scope_names(const ScopeNode *node) {
  std::vector<std::string> out;
  for (; node; node = node->parent)
    out.push_back(node->name);
  std::reverse(out.begin(), out.end());
  return out;
}

} // namespace textmate
