// Answers of the generated documents' variants: Feed, Sitemap, Search and
// MissingTemplate.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const FeedError &v);
Answers answer(const SitemapError &v);
Answers answer(const SearchError &v);
Answers answer(const MissingTemplate &r);

std::string debug_variant(const FeedError &v);
std::string debug_variant(const SitemapError &v);
std::string debug_variant(const SearchError &v);
std::string debug_variant(const MissingTemplate &r);

} // namespace zarvo::errors::detail
