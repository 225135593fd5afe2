// The two ways a content with block components is rendered before its
// page's template runs: the plain path over the pass chain's events, and
// the margin-footnote path through the margin-footnote writer. Both render
// each component when its body's HTML is complete.
#pragma once

#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/passes/passes.h"
#include "src/template/markdown/component_render.h"

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace zarvo::templates {

// The content's text, inputs and plan, and where its components render.
struct ComponentContent {
  std::string_view text;
  const markdown::MarkdownRenderSettings *settings = nullptr;
  markdown::PassInputs passes;
  const markdown::ComponentPlan *plan = nullptr;
  ComponentEngine engine;
  const vexa::Context *context = nullptr;
};

std::expected<std::string, SpliceFailure> render_plain_components(const ComponentContent &content);

// `messages[n - 1]` is the marker text of note n.
std::expected<std::string, SpliceFailure>
render_margin_components(const ComponentContent &content, const markdown::MarginFootnotePlan &plan,
                         std::span<const std::string> messages);

} // namespace zarvo::templates
