// The template environment of one build: the engine with every template of
// the site and the kit compiled and finalised and every site function and
// filter registered, with what rendering needs beside it.
#pragma once

#include "src/template/convert_error.h"
#include "src/template/runtime/context/function_context.h"
#include "src/template/sources/kit_templates.h"
#include "vexa/include/registry/registry.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace zarvo::templates {

struct TemplateEnvironment {
  vexa::Vexa engine;
  TemplateFunctionContext function_context;
  MarkdownRenderInputs markdown_inputs;
  TemplateSources template_sources; // every root and kit template, by name
  // The components that root templates and Markdown block components may
  // call: every root component and the kit's declared public components.
  std::set<std::string, std::less<>> root_callable_components;
  bool site_origin_configured = false;
};

// Creates the engine, registers the site functions and filters, checks and
// compiles every template of `templates_dir` and of the kit (when one is
// selected) and enforces the kit's component namespace. Paths in messages
// are shown below `site_root`. The first failure ends it.
std::expected<TemplateEnvironment, errors::TemplateError>
build_template_engine(const std::filesystem::path &templates_dir, const KitTemplates *kit,
                      std::shared_ptr<const SiteFunctionInputs> inputs,
                      MarkdownRenderInputs markdown_inputs, const std::filesystem::path &site_root);

} // namespace zarvo::templates
