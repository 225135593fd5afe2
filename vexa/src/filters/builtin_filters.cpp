/*
 * Builds the table that ties filter names, as templates write them, to the functions behind them.
 * Each row passes its function as a template argument to make_builtin_filter, which yields the
 * callable stored beside the name. Adding a filter takes a declaration in one of the included
 * filter headers and a row here.
 */
#include "vexa/src/filters/builtin_filters.h"

#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/filters/number_filters.h"
#include "vexa/src/filters/text_filters.h"

namespace vexa {

// A new vector is built on each call, so the caller owns the result. The using directive makes the
// filter names visible as if they were in vexa, so abs and round are found there before lookup
// reaches the C library's global functions.
std::vector<NamedCallable<Filter>> builtin_filters() {
  using namespace filters;
  // Template names such as default, int and float are C++ keywords, so their functions carry a
  // _filter suffix.
  return {
      {"safe", make_builtin_filter<safe>()},
      {"default", make_builtin_filter<default_filter>()},
      {"upper", make_builtin_filter<upper>()},
      {"lower", make_builtin_filter<lower>()},
      {"wordcount", make_builtin_filter<wordcount>()},
      {"escape", make_builtin_filter<escape>()},
      {"escape_html", make_builtin_filter<escape_html>()},
      {"escape_xml", make_builtin_filter<escape_xml>()},
      {"newlines_to_br", make_builtin_filter<newlines_to_br>()},
      {"pluralize", make_builtin_filter<pluralize>()},
      {"trim", make_builtin_filter<trim>()},
      {"trim_start", make_builtin_filter<trim_start>()},
      {"trim_end", make_builtin_filter<trim_end>()},
      {"replace", make_builtin_filter<replace>()},
      {"capitalize", make_builtin_filter<capitalize>()},
      {"title", make_builtin_filter<title>()},
      {"truncate", make_builtin_filter<truncate>()},
      {"indent", make_builtin_filter<indent>()},
      {"str", make_builtin_filter<str>()},
      {"int", make_builtin_filter<int_filter>()},
      {"float", make_builtin_filter<float_filter>()},
      {"length", make_builtin_filter<length>()},
      {"reverse", make_builtin_filter<reverse>()},
      {"split", make_builtin_filter<split>()},
      {"abs", make_builtin_filter<abs>()},
      {"round", make_builtin_filter<round>()},
      {"first", make_builtin_filter<first>()},
      {"last", make_builtin_filter<last>()},
      {"nth", make_builtin_filter<nth>()},
      {"join", make_builtin_filter<join>()},
      {"sort", make_builtin_filter<sort>()},
      {"unique", make_builtin_filter<unique>()},
      {"get", make_builtin_filter<get>()},
      {"values", make_builtin_filter<values>()},
      {"keys", make_builtin_filter<keys>()},
      {"pairs", make_builtin_filter<pairs>()},
      {"group_by", make_builtin_filter<group_by>()},
  };
}

} // namespace vexa
