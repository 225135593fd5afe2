// Where a page that renders goes, and its folder as templates see it.
#pragma once

#include "src/site/page/detail/page_load.h"

#include <expected>
#include <filesystem>
#include <string>

namespace zarvo::site::page::detail {

// Step 20: the output path of a page that renders, or InvalidPageOutput.
std::expected<output::OutputPath, errors::SiteError>
derive_page_output_path(const PageLoad &load, const std::filesystem::path &relative,
                        const std::string &suffix);

// Step 21: the page's folder as templates see it.
void fill_directory(const PageLoad &load, const std::filesystem::path &relative,
                    PageDefinition &definition);

} // namespace zarvo::site::page::detail
