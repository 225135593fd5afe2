// The enumerations of zarvo.toml, each with its names in declaration order:
// the spelling a value must have, the order of the names in messages, and
// the order of the members where they are sorted.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zarvo::config {

enum class IntegrityAlgorithm { sha256, sha384, sha512 };
inline constexpr std::array<std::string_view, 3> integrity_algorithm_names{"sha256", "sha384",
                                                                           "sha512"};

enum class MarkdownExtension { tables, strikethrough, task_lists, footnotes };
inline constexpr std::array<std::string_view, 4> markdown_extension_names{
    "tables", "strikethrough", "task_lists", "footnotes"};

enum class MathMode { off, mathml, tex };
inline constexpr std::array<std::string_view, 3> math_mode_names{"off", "mathml", "tex"};

enum class MissingLanguagePolicy { error, plain };
inline constexpr std::array<std::string_view, 2> missing_language_policy_names{"error", "plain"};

enum class TextDirection { ltr, rtl };
inline constexpr std::array<std::string_view, 2> text_direction_names{"ltr", "rtl"};

enum class CollectionOrder {
  published_asc,
  published_desc,
  title_asc,
  title_desc,
  weight_asc,
  weight_desc,
  id_asc,
  id_desc
};
inline constexpr std::array<std::string_view, 8> collection_order_names{
    "published-asc", "published-desc", "title-asc", "title-desc",
    "weight-asc",    "weight-desc",    "id-asc",    "id-desc"};

enum class RendererProtocol { stream, workspace };
inline constexpr std::array<std::string_view, 2> renderer_protocol_names{"stream", "workspace"};

enum class RendererInput { body, file, bundle };
inline constexpr std::array<std::string_view, 3> renderer_input_names{"body", "file", "bundle"};

enum class RendererResultKind { html, svg, mathml, image, picture, link };
inline constexpr std::array<std::string_view, 6> renderer_result_kind_names{
    "html", "svg", "mathml", "image", "picture", "link"};

// How a renderer's SVG output reaches the page: inside it, or as a file.
enum class Materialization { embedded, resource };
inline constexpr std::array<std::string_view, 2> materialization_names{"embedded", "resource"};

// The name of a member, as written in zarvo.toml.
template <class E, std::size_t N>
constexpr std::string_view enum_name(E member, const std::array<std::string_view, N> &names) {
  return names[static_cast<std::size_t>(member)];
}

} // namespace zarvo::config
