// Nested objects built one key path at a time, as segmented text and the
// data tree build theirs: every key but the last names an object, the last
// receives a value, and no value is ever replaced or extended.
#pragma once

#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace zarvo::structured {

// A value with where it came from, or a branch of further nodes.
struct KeyNode {
  std::optional<structured::StructuredValue> value;
  std::filesystem::path origin; // of the value; empty for a branch
  std::map<std::string, KeyNode> children;
};

// Puts `value` at `keys` (at least one) below `root`. When a key on the
// way holds a value, or the last key is taken, nothing changes and the node
// in the way is given back.
std::expected<void, const KeyNode *> insert_at(KeyNode &root, std::span<const std::string> keys,
                                               structured::StructuredValue value,
                                               std::filesystem::path origin = {});

// The origin of the value with the smallest key path at or below `node`.
const std::filesystem::path &first_origin(const KeyNode &node);

// The object that a branch becomes, or the value of a value node.
structured::StructuredValue to_value(KeyNode node);

} // namespace zarvo::structured
