// The two records of every interpreter run: `RenderRun`, its fixed inputs,
// and `VmState`, everything it changes.
#pragma once

#include "vexa/include/registry/registry.h"
#include "vexa/src/vm/for_loop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

enum class AutoescapeMode : std::uint8_t { Off = 0, On = 1, FromTemplate = 2 };

struct RenderRun {
  const Vexa *registry = nullptr;
  /// The template whose block lineages, components and autoescape flag apply;
  /// for a whole render the requested child, although its base runs first.
  const Template *tpl = nullptr;
  /// Component runs enclosing this one; 0 for a whole render.
  std::uint64_t component_depth = 0;
  AutoescapeMode autoescape_mode = AutoescapeMode::FromTemplate;

  /// The mode with FromTemplate resolved against `tpl`.
  bool autoescape() const {
    return autoescape_mode == AutoescapeMode::On ||
           (autoescape_mode == AutoescapeMode::FromTemplate && tpl->autoescape);
  }
};

/// A value on the machine's stack with the instructions whose spans make up
/// its source range.
struct StackEntry {
  Value value;
  std::uint32_t first_instruction;
  std::uint32_t last_instruction;
};

/// A block whose body is running: `level` indexes the lineage body running
/// now (0 = the most derived).
struct BlockFrame {
  std::string_view name;
  const BlockLineage *lineage;
  std::size_t level;
};

/// Owns its stacks, frames, buffers and `variables`; every pointer borrows
/// from the registry, the program or a state that outlives this one.
struct VmState {
  std::vector<StackEntry> stack;
  std::vector<ForLoop> loop_frames; // innermost last
  std::vector<std::string> capture_buffers;
  std::string format_buffer;
  std::vector<BlockFrame> block_frames;
  const Context *context = nullptr;
  EscapeFn escape_fn = nullptr;
  const Chunk *chunk = nullptr;
  Context variables;
  const Context *global_context = nullptr; // whole renders only
  const VmState *caller = nullptr;         // includes and component runs
  const VmState *include_parent = nullptr; // includes only
  std::optional<std::string_view> current_block;
  const FilterTable *filters = nullptr;
  bool autoescape = false;
  /// Includes around the running code, those around the component calls
  /// that led here included.
  std::uint32_t include_depth = 0;
};

/// How deep includes may nest in one render. Finalisation refuses include
/// cycles, but not those that pass through an inherited block; they end
/// here. Each level is a run of its own on the machine stack, as is each
/// component level, and both caps together keep that stack small.
inline constexpr std::uint32_t max_include_depth = 64;
/// How deep component runs may nest.
inline constexpr std::uint64_t max_component_depth = 20;
/// How many times one block may be running at once on one state: a block
/// renders inside itself only through a parent's body, and only the
/// variables the bodies share can end that.
inline constexpr std::size_t max_block_recursion = 64;

/// A fresh state for running `chunk` of a run with this registry: empty
/// stacks and variables, the registry's escape function and filters.
VmState make_vm_state(const Vexa &registry, const Chunk &chunk, const Context &context,
                      bool autoescape);

} // namespace vexa
