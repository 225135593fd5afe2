// The kit's component namespace: kit components are named "<kit>.…", root
// components stay outside that namespace, every declared public component
// exists, and root templates call only the public ones.
#include "src/template/runtime/detail/kit_components.h"

#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "src/diagnostics/path_display.h"
#include "src/template/source_syntax/scanner.h"

namespace zarvo::templates::runtime::detail {
namespace {

using errors::TemplateError;

// Shared by the rules that point into a template. The component supplies just the span, so callers
// put its quoted name into the message themselves, and the span must be an offset into the text of
// the given source.
TemplateError namespace_error(const TemplateName &name, const diagnostics::DiagnosticSource &source,
                              const NameSpan &component, std::string message, std::string help) {
  return errors::TemplateDiagnostic{"component",
                                    "",
                                    name.spelling(),
                                    std::move(message),
                                    source,
                                    "component declaration or call here",
                                    {component.offset, component.length},
                                    std::move(help),
                                    {}};
}

// The names a template calls as components: "<" and a name, in its tags,
// outside quoted strings.
std::vector<NameSpan> component_calls(std::string_view text) {
  std::vector<NameSpan> calls;
  TagWalker tags(text);
  while (const std::optional<Tag> tag = tags.next()) {
    // Starts afresh for each tag, so an unclosed quote in one tag cannot hide calls in the next.
    char quote = 0;
    for (std::size_t pos = 0; pos < tag->inner.size(); ++pos) {
      const char c = tag->inner[pos];
      if (quote != 0) {
        if (c == '\\') {
          // Skips the escaped character, so that \" inside a string does not end it.
          ++pos;
        } else if (c == quote) {
          quote = 0;
        }
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '<') {
        // The name runs up to white space, "(", "/" or ">". With the inner text "a <theme.card/>",
        // "<" is at 2, the scan starts at 3 and stops at the "/" at 13, which gives a name of
        // length 10.
        std::size_t end = pos + 1;
        while (end < tag->inner.size()) {
          const utf8::Decoded next = utf8::decode(tag->inner, end);
          if (utf8::is_white_space(next.scalar) || next.scalar == '(' || next.scalar == '/' ||
              next.scalar == '>') {
            break;
          }
          // Advances by whole decoded characters, since white space outside ASCII takes several
          // bytes.
          end += next.length;
        }
        // A closing tag such as "</theme.card>" or a comparison such as "a < b" yields an empty
        // name here; the caller's namespace test drops it. Adding inner_start turns the position
        // in the tag into one in the whole text.
        calls.push_back(
            {tag->inner.substr(pos + 1, end - pos - 1), tag->inner_start + pos + 1, end - pos - 1});
      }
    }
  }
  return calls;
}

bool declared_public(const KitTemplates &kit, std::string_view name) {
  for (const PublicKitComponent &component : kit.public_components) {
    if (component.name == name) {
      return true;
    }
  }
  return false;
}

} // namespace

// Works in three passes and returns at the first violation, so a misplaced name is reported before
// an undefined declaration, and that before a private call. The kit's manifest_source must be set,
// because the second pass dereferences it.
std::optional<TemplateError> check_kit_components(const CheckedTemplateSources &checked,
                                                  const KitTemplates &kit) {
  // The dot belongs to the prefix: for the kit "theme", the name "themes.card" is outside the
  // namespace.
  const std::string space = kit.name + ".";
  const std::string quoted_space = quoted_form::text(space);
  // Holds kit components only, and is complete only after the first pass; both later passes rely
  // on that.
  std::set<std::string, std::less<>> defined;
  for (const auto &[name, source] : checked.sources) {
    // at() throws for a missing key, so from_kit needs an entry for every source.
    const bool from_kit = checked.from_kit.at(name);
    for (const NameSpan &component : scan_template_source(source.text)) {
      const bool inside = component.name.starts_with(space);
      const std::string quoted = quoted_form::text(component.name);
      if (from_kit && !inside) {
        return namespace_error(name, source, component,
                               "kit component " + quoted +
                                   " must use the kit component namespace " + quoted_space,
                               "rename the component to use this kit namespace");
      }
      if (!from_kit && inside) {
        return namespace_error(name, source, component,
                               "root component " + quoted +
                                   " occupies the selected kit component namespace " + quoted_space,
                               "rename the root component so it cannot replace a kit component");
      }
      if (from_kit) {
        defined.emplace(component.name);
      }
    }
  }
  // This error points into the manifest and not into a template, because the declaration is what
  // has no counterpart.
  for (const PublicKitComponent &declared : kit.public_components) {
    if (!defined.contains(declared.name)) {
      return errors::TemplateDiagnostic{
          "component",
          "",
          diagnostics::display_path(kit.manifest_path),
          "declared public kit component " + quoted_form::text(declared.name) +
              " is not defined by this kit",
          *kit.manifest_source,
          "public component declaration here",
          declared.span,
          "define this component in a kit template, or remove it from [public].components",
          {}};
    }
  }
  // A pass of its own, since a template may call a component whose definition comes later in the
  // map. Kit templates are skipped and so may call their own private components.
  for (const auto &[name, source] : checked.sources) {
    if (checked.from_kit.at(name)) {
      continue;
    }
    for (const NameSpan &call : component_calls(source.text)) {
      // A call of an undefined name in the namespace is not reported here; only names that the kit
      // defines can be private.
      if (call.name.starts_with(space) && defined.contains(call.name) &&
          !declared_public(kit, call.name)) {
        return namespace_error(
            name, source, call,
            "kit component " + quoted_form::text(call.name) +
                " is private and cannot be called by a root template",
            "call a manifest-declared public kit component, or customize a public kit template");
      }
    }
  }
  return std::nullopt;
}

std::set<std::string, std::less<>> root_callable_components(const CheckedTemplateSources &checked,
                                                            const KitTemplates *kit) {
  std::set<std::string, std::less<>> callable;
  for (const auto &[name, source] : checked.sources) {
    const bool from_kit = checked.from_kit.at(name);
    for (const NameSpan &component : scan_template_source(source.text)) {
      // Root components always count, kit components only when declared public. With root "Mine",
      // public "theme.card" and private "theme.secret" the result is "Mine" and "theme.card"; with
      // a null kit, no kit component is added.
      if (!from_kit || (kit != nullptr && declared_public(*kit, component.name))) {
        callable.emplace(component.name);
      }
    }
  }
  return callable;
}

} // namespace zarvo::templates::runtime::detail
