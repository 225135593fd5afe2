// Time of building the localization catalogue over synthetic sites of many
// Fluent messages in three locales, and of formatting messages, numbers and
// dates with it.
#include "src/localization/localization_catalog.h"
#include "src/localization/message_lookup.h"
#include "src/localization/number/format_decimal.h"
#include "src/localization/temporal/datetime_format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sys/resource.h>

namespace zarvo::localization {
namespace {

const bcp47::Locale en{"en", std::nullopt, std::nullopt, {}};
const bcp47::Locale de{"de", std::nullopt, std::nullopt, {}};
const bcp47::Locale fr{"fr", std::nullopt, std::nullopt, {}};

void write(const std::filesystem::path &path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// One message of each shape, numbered `i`: plain text, a variable, a
// plural select shown through NUMBER(), a term reference with a date, and
// an attribute.
std::string messages(int first, int count) {
  std::string text = "-brand = Zarvo\n";
  for (int i = first; i < first + count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
    case 0:
      text += "plain-" + n + " = Some plain text for message " + n + ".\n";
      break;
    case 1:
      text += "hello-" + n + " = Hello, { $name }, welcome to { -brand }!\n";
      break;
    case 2:
      text += "items-" + n +
              " = { $count ->\n    [one] one item\n   *[other] { NUMBER($count) } "
              "items\n}\n";
      break;
    case 3:
      text += "dated-" + n + " = Updated on { DATETIME($when, dateStyle: \"long\") }\n";
      break;
    default:
      text += "menu-" + n + " = Menu\n    .title = Open the menu\n    .label = { hello-" +
              std::to_string(i - 3) + " }\n";
    }
  }
  return text;
}

// A site whose default locale en has `count` messages in files of
// `per_file`, de translates every other file and fr none.
std::filesystem::path make_site(int count, int per_file = 100) {
  char pattern[] = "/tmp/zarvo-l10n-bench-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  for (int first = 0; first < count; first += per_file) {
    const std::string file = "part" + std::to_string(first / per_file) + ".ftl";
    const int size = std::min(per_file, count - first);
    std::string english = messages(first, size);
    if (first > 0) {
      english.erase(0, english.find('\n') + 1); // one -brand per folder
    }
    write(root / "locales/en" / file, english);
    if (first % (2 * per_file) == 0) {
      write(root / "locales/de" / file, first > 0 ? english : messages(first, size));
    }
  }
  return root;
}

LocalizationCatalog build(const std::filesystem::path &root) {
  return std::move(
      *build_localization_catalog(root / "locales", nullptr, {de, en, fr}, en, std::nullopt, root));
}

long max_resident_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_BuildCatalog(benchmark::State &state) {
  const auto root = make_site(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const long before = max_resident_kib();
  for (auto _ : state) {
    benchmark::DoNotOptimize(build(root));
  }
  state.counters["messages/s"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_growth_KiB"] = static_cast<double>(max_resident_kib() - before);
  std::filesystem::remove_all(root);
}
// Files of 100 messages, and every message in one file.
BENCHMARK(BM_BuildCatalog)
    ->ArgsProduct({{1000, 5000, 20000, 100000}, {100}})
    ->ArgsProduct({{1000, 5000, 20000}, {1 << 30}})
    ->Unit(benchmark::kMillisecond);

// Formats one message of the given shape, asked in fr (which falls back
// to en for every message).
void format_shape(benchmark::State &state, std::string_view id, const MessageArguments &arguments,
                  std::optional<std::string_view> attribute = std::nullopt) {
  static const auto root = make_site(1000);
  static const LocalizationCatalog catalog = build(root);
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_localized_message(catalog, fr, id, attribute, arguments));
  }
}

void BM_FormatPlain(benchmark::State &state) {
  format_shape(state, "plain-500", {});
}
void BM_FormatVariable(benchmark::State &state) {
  format_shape(state, "hello-501", {{"name", std::string("Ada")}});
}
void BM_FormatPlural(benchmark::State &state) {
  format_shape(state, "items-502", {{"count", decimal_from_integer(1234)}});
}
void BM_FormatDate(benchmark::State &state) {
  format_shape(state, "dated-503", {{"when", std::string("2024-05-01")}});
}
void BM_FormatAttributeReference(benchmark::State &state) {
  format_shape(state, "menu-504", {{"name", std::string("Ada")}}, "label");
}
BENCHMARK(BM_FormatPlain);
BENCHMARK(BM_FormatVariable);
BENCHMARK(BM_FormatPlural);
BENCHMARK(BM_FormatDate);
BENCHMARK(BM_FormatAttributeReference);

void BM_FormatDecimal(benchmark::State &state) {
  const ExactDecimal decimal = *decimal_from_float(1234567.891);
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_decimal(de, decimal, {0, 2, true}));
  }
}
BENCHMARK(BM_FormatDecimal);

void BM_FormatLocalizedDate(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_localized_date(de, nullptr, "2024-05-01", FormatStyle::Long));
  }
}
BENCHMARK(BM_FormatLocalizedDate);

} // namespace
} // namespace zarvo::localization

BENCHMARK_MAIN();
