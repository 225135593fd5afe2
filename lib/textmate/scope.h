// Scope paths: the list of scope names that applies to a token, outermost
// first, shared between tokens as a tree of interned nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textmate {

struct ScopeNode {
  const ScopeNode *parent; // nullptr for the outermost scope
  std::string name;        // one scope name, such as "string.quoted.double.rust"
  std::uint32_t id;        // dense index within its pool, from 0
};

// Owns the nodes of one tokenization. Pushing the same name onto the same
// parent twice gives the same node, so a node's id can key per-path caches.
class ScopePool {
public:
  ScopePool() = default;
  ScopePool(const ScopePool &) = delete;
  ScopePool &operator=(const ScopePool &) = delete;

  // Pushes every space-separated name of `names` in turn; an empty text
  // gives `parent` back.
  const ScopeNode *push(const ScopeNode *parent, std::string_view names);

  std::size_t size() const { return nodes_.size(); }

private:
  const ScopeNode *push_one(const ScopeNode *parent, std::string_view name);

  struct Key {
    const ScopeNode *parent;
    std::string_view name;
    bool operator==(const Key &) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key &k) const {
      return std::hash<std::string_view>{}(k.name) ^ (std::hash<const void *>{}(k.parent) * 31);
    }
  };
  std::deque<ScopeNode> nodes_;
  std::unordered_map<Key, const ScopeNode *, KeyHash> index_;
};

// The names of a path, outermost first.
std::vector<std::string> scope_names(const ScopeNode *node);

} // namespace textmate
