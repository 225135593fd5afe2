// The per-task Markdown bookkeeping that the rendering of a task shares with
// the markdown() function: which selected Markdown contents the task must
// render exactly once, how often each was rendered, and the HTML prepared
// for the task before its template runs. Both states are empty between
// tasks.
#pragma once

#include "src/template/runtime/context/guarded.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::templates {

// Why a content is selected for a source-aware feature of its page.
enum class SelectedMarkdownKind { table_of_contents, margin_footnote, block_component };

// "table-of-contents", "margin-footnote" or "block-component".
std::string_view kind_name(SelectedMarkdownKind kind);

struct MarkdownRenderEntry {
  std::string content;
  std::uint64_t render_count = 0;
  SelectedMarkdownKind kind = SelectedMarkdownKind::table_of_contents;

  friend bool operator==(const MarkdownRenderEntry &, const MarkdownRenderEntry &) = default;
};

struct MarkdownRenderTracking {
  Guarded<std::vector<MarkdownRenderEntry>> entries;
};

// Content name to the HTML prepared for it.
struct MarkdownPreparationState {
  Guarded<std::map<std::string, std::string, std::less<>>> prepared;
};

// The texts of an unusable state, as the render reports them.
inline constexpr std::string_view tracking_unavailable =
    "Zarvo source-aware Markdown render tracking is unavailable";
inline constexpr std::string_view preparation_unavailable =
    "Markdown preparation state became unavailable";

} // namespace zarvo::templates
