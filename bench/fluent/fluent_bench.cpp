// Parsing speed on a large generated resource, and formatting speed of the
// messages typical of a site: plain texts, variables, plural selections,
// term references and NUMBER() calls.
#include <benchmark/benchmark.h>

#include "lib/fluent/builtins.h"
#include "lib/fluent/bundle.h"
#include "lib/fluent/parse.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Five message shapes in turn, with attributes and comments among them.
std::string generated_resource(int messages) {
  // The term and its attribute come first because later messages use both: shape 1 inserts the
  // term and the last shape selects on its gender.
  std::string text = "### Generated resource\n\n-brand = Zarvo\n    .gender = neuter\n\n";
  for (int i = 0; i < messages; ++i) {
    const std::string id = "message-" + std::to_string(i);
    switch (i % 5) {
    case 0:
      text += "# A plain text.\n" + id + " = Read the documentation of this page.\n";
      break;
    case 1:
      text += id + " = Hello, { $name }! Welcome to { -brand }.\n";
      break;
    case 2:
      // The asterisk marks the default variant, which Fluent requires in every selection. In
      // English a count of 1 picks the first variant and 3 the default.
      text += id + " = { $count ->\n    [one] One new message\n   *[other] { $count } new "
                   "messages\n}\n";
      break;
    case 3:
      text += id + " = Reading time: { NUMBER($minutes, maximumFractionDigits: 0) } min\n" +
              "    .title = About { $minutes } minutes\n";
      break;
    default:
      // The selector is the term's attribute, so with the value neuter this reads "with its own
      // words" without needing any argument.
      text += id + " =\n    A longer text over\n    several lines, with { -brand.gender ->\n" +
              "        [neuter] its\n       *[other] their\n    } own words.\n";
      break;
    }
    text += "\n";
  }
  return text;
}

void parse_resource(benchmark::State &state) {
  const std::string text = generated_resource(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fluent::ParseResult result = fluent::parse(text);
    benchmark::DoNotOptimize(result);
  }
  // Counts source bytes, so the two resource sizes can be compared as throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parse_resource)->Arg(100)->Arg(5000);

struct Fixture {
  fluent::Bundle bundle = *fluent::Bundle::create(*bcp47::parse("en"));
  // These point into the body of the resource built in the constructor, so they depend on the
  // bundle keeping its share of that resource after the local pointer is gone.
  std::vector<const fluent::Message *> messages;

  explicit Fixture(int count) {
    (void)bundle.add_function("NUMBER", fluent::number_function);
    // The messages call NUMBER(), which is why the function is registered with the bundle as well
    // as the resource being added.
    fluent::ParseResult parsed = fluent::parse(generated_resource(count));
    auto resource = std::make_shared<const fluent::Resource>(std::move(parsed.resource));
    bundle.add_resource(resource);
    // Only messages are collected, in source order. Comments and the brand term are other kinds of
    // entry, so index i is the message numbered i.
    for (const fluent::Entry &entry : resource->body)
      if (const auto *message = std::get_if<fluent::Message>(&entry))
        messages.push_back(message);
  }
};

void format_messages(benchmark::State &state) {
  const Fixture fixture(1000);
  // One set of arguments serves all five shapes; a message simply ignores the ones it does not
  // mention.
  const fluent::Arguments arguments = {{"name", "Anna"}, {"count", 3.0}, {"minutes", 4.5}};
  std::vector<fluent::ResolverError> errors;
  for (auto _ : state) {
    for (const fluent::Message *message : fixture.messages) {
      // Formats the value alone. The title attribute of the reading-time messages is parsed but
      // not formatted here.
      std::string text = fixture.bundle.format_pattern(*message->value, &arguments, errors);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fixture.messages.size()));
}
BENCHMARK(format_messages);

void plural_selection(benchmark::State &state) {
  const Fixture fixture(5);
  // Five messages give one of each shape, and index 2 is the plural selection, since 2 % 5 is 2.
  const fluent::Message *select = fixture.messages[2];
  std::vector<fluent::ResolverError> errors;
  double count = 0;
  for (auto _ : state) {
    const fluent::Arguments arguments = {{"count", count}};
    std::string text = fixture.bundle.format_pattern(*select->value, &arguments, errors);
    benchmark::DoNotOptimize(text);
    // Runs through 0 to 1001 and starts again, so the argument changes between iterations. Only
    // the value 1 takes the first variant in English.
    count = count > 1000 ? 0 : count + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(plural_selection);

} // namespace

BENCHMARK_MAIN();
