/*
 * Builds a tree of KeyNodes from key paths and folds it into nested objects, with map order
 * deciding both the member order and which origin counts as first.
 */
#include "src/structured/key_tree.h"

namespace zarvo::structured {

// `keys` must not be empty, since size() - 1 would wrap around.
std::expected<void, const KeyNode *> insert_at(KeyNode &root, std::span<const std::string> keys,
                                               structured::StructuredValue value,
                                               std::filesystem::path origin) {
  KeyNode *node = &root;
  for (const std::string &key : keys.first(keys.size() - 1)) {
    // May create a branch, but below a new node everything is new too, so a path that fails has
    // created nothing.
    node = &node->children[key];
    if (node->value) {
      return std::unexpected(node);
    }
  }
  auto [leaf, added] = node->children.try_emplace(keys.back());
  if (!added) {
    // The taken node may be a branch without a value; first_origin then finds an origin beneath
    // it.
    return std::unexpected(&leaf->second);
  }
  leaf->second.value = std::move(value);
  leaf->second.origin = std::move(origin);
  return {};
}

const std::filesystem::path &first_origin(const KeyNode &node) {
  const KeyNode *current = &node;
  while (!current->value && !current->children.empty()) {
    current = &current->children.begin()->second;
  }
  return current->origin;
}

structured::StructuredValue to_value(KeyNode node) {
  if (node.value) {
    return std::move(*node.value);
  }
  structured::StructuredValue::Object members;
  members.reserve(node.children.size());
  for (auto &[key, child] : node.children) {
    members.push_back({key, to_value(std::move(child))});
  }
  return structured::StructuredValue(std::move(members));
}

} // namespace zarvo::structured
