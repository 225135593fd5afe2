/*
 * Answers questions about validated renderer profiles: which argument list a run uses, and how
 * results, placements, appearances and output forms are put into words. Results are told apart by
 * visiting their variant with one lambda per alternative. The functions keep no state, and the
 * descriptions depend only on the values passed in.
 */
#include "src/config/renderer/profile.h"

#include "lib/quoted_form/quoted_form.h"

namespace zarvo::config {
namespace {

// Inherits the call operators of all the lambdas given to it, so that std::visit picks one by the
// type of the alternative held. An alternative without a matching lambda does not compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

std::string_view form_word(RendererOutputForm form) {
  return form == RendererOutputForm::embedded ? "Embedded" : "Resource";
}

std::string describe_svg(const SvgResult &svg) {
  std::string set = "{";
  for (const RendererOutputForm form : svg.materializations) {
    // The size exceeds 1 once a word follows the opening brace, so the comma goes only between
    // words. The std::set yields its members in sorted order, which keeps the text the same
    // however they were inserted.
    if (set.size() > 1) {
      set += ", ";
    }
    set += form_word(form);
  }
  set += "}";
  return "Svg { materializations: " + set +
         ", default_output: " + std::string(form_word(svg.default_output)) + " }";
}

std::string describe_file(std::string_view variant, const std::string &extension,
                          const std::string &media_type) {
  return std::string(variant) + " { extension: " + quoted_form::text(extension) +
         ", media_type: " + quoted_form::text(media_type) + " }";
}

} // namespace

RendererResultKind result_kind(const RendererResult &result) {
  return std::visit(Overloaded{
                        [](const HtmlResult &) { return RendererResultKind::html; },
                        [](const MathmlResult &) { return RendererResultKind::mathml; },
                        [](const SvgResult &) { return RendererResultKind::svg; },
                        [](const ImageResult &) { return RendererResultKind::image; },
                        [](const PictureResult &) { return RendererResultKind::picture; },
                        [](const LinkResult &) { return RendererResultKind::link; },
                    },
                    result);
}

std::string_view result_kind_name(const RendererResult &result) {
  return config::enum_name(result_kind(result), config::renderer_result_kind_names);
}

std::expected<std::reference_wrapper<const std::vector<std::string>>, std::string>
select_renderer_variant(const RendererProfile &profile, RendererPlacement placement,
                        RendererAppearance appearance) {
  const auto &arguments = placement == RendererPlacement::inline_request ? profile.inline_arguments
                                                                         : profile.block_arguments;
  // A placement without arguments is one that the profile does not offer.
  if (!arguments) {
    return std::unexpected("selected profile does not support this placement");
  }
  // A direct list goes only with the single appearance and a light and dark pair only with the
  // other two. A mismatch is an error and does not fall back to another list.
  if (const auto *direct = std::get_if<DirectArguments>(&*arguments)) {
    if (appearance != RendererAppearance::single) {
      return std::unexpected("selected renderer profile has no appearance variants");
    }
    // Refers to the list inside the profile without copying it, so the profile must outlive the
    // use of the result.
    return std::cref(direct->arguments);
  }
  // The variant has two alternatives and the direct one is ruled out above, so this get finds the
  // other.
  const auto &variants = std::get<AppearanceArguments>(*arguments);
  switch (appearance) {
  case RendererAppearance::light:
    return std::cref(variants.light);
  case RendererAppearance::dark:
    return std::cref(variants.dark);
  case RendererAppearance::single:
    break;
  }
  return std::unexpected("selected picture renderer requires an appearance variant");
}

// The cache key includes this text, so a changed word, space or field order changes the keys. An
// image with extension png and type image/png has its quotes added by quoted_form::text, while the
// svg flag of a picture is written as a bare true or false.
std::string describe_renderer_result(const RendererResult &result) {
  return std::visit(Overloaded{
                        [](const HtmlResult &) { return std::string("Html"); },
                        [](const MathmlResult &) { return std::string("Mathml"); },
                        [](const SvgResult &svg) { return describe_svg(svg); },
                        [](const ImageResult &image) {
                          return describe_file("Image", image.extension, image.media_type);
                        },
                        [](const PictureResult &picture) {
                          return "Picture { extension: " + quoted_form::text(picture.extension) +
                                 ", svg: " + (picture.svg ? "true" : "false") +
                                 ", media_type: " + quoted_form::text(picture.media_type) + " }";
                        },
                        [](const LinkResult &link) {
                          return describe_file("Link", link.extension, link.media_type);
                        },
                    },
                    result);
}

// These words go into cache keys as well, so renaming one has the same effect.
std::string_view placement_name(RendererPlacement placement) {
  return placement == RendererPlacement::inline_request ? "inline" : "block";
}

std::string_view appearance_name(RendererAppearance appearance) {
  switch (appearance) {
  case RendererAppearance::light:
    return "light";
  case RendererAppearance::dark:
    return "dark";
  case RendererAppearance::single:
    break;
  }
  return "single";
}

// Takes its words from the shared names table, unlike form_word, which has its own capitalized
// ones for the result description.
std::string_view output_form_name(RendererOutputForm form) {
  return config::enum_name(form, config::materialization_names);
}

} // namespace zarvo::config
