// The text form, equality, ordering and release of the shallow values that
// templates handle every day: records of a few fields with a short list of
// tags, and flat lists of numbers. Each benchmark walks 1,000 such values;
// the walks keep their place on the heap so that any depth works, and these
// figures show what that costs the values that need none of it.
#include "vexa/include/value/map.h"
#include "vexa/src/value/compare.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vexa::Value;

Value text(std::string_view s) {
  return Value::from_string(s);
}

Value record(int i) {
  const std::string n = std::to_string(i);
  vexa::Map map(5);
  map.insert(vexa::MapKey::from_string("url"), text("/posts/post-number-" + n + "/"));
  map.insert(vexa::MapKey::from_string("title"), text("post \"" + n + "\" & friends"));
  map.insert(vexa::MapKey::from_string("tags"),
             Value::from_array({text("news"), text("tag-" + std::to_string(i % 13))}));
  map.insert(vexa::MapKey::from_string("count"), Value::from_u64(static_cast<std::uint64_t>(i)));
  map.insert(vexa::MapKey::from_string("score"), Value::from_f64(i / 8.0));
  return Value::from_map(std::move(map));
}

Value numbers(int i) {
  std::vector<Value> items;
  for (int k = 0; k < 8; ++k)
    items.push_back(Value::from_i64(i * 8 + k));
  return Value::from_array(std::move(items));
}

// Built afresh on every call, so that two calls share no payload and
// equality walks every element instead of stopping at a shared block.
std::vector<Value> thousand(Value (*make)(int)) {
  std::vector<Value> values;
  for (int i = 0; i < 1000; ++i)
    values.push_back(make(i));
  return values;
}

std::vector<Value> records() {
  return thousand(record);
}

std::vector<Value> lists() {
  return thousand(numbers);
}

template <class Make> void BM_Format(benchmark::State &state, Make make) {
  const std::vector<Value> values = make();
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const Value &value : values) {
      out.clear();
      value.format(out);
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

template <class Make> void BM_Equal(benchmark::State &state, Make make) {
  const std::vector<Value> left = make();
  const std::vector<Value> right = make();
  for (auto _ : state) {
    std::size_t equal = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
      equal += vexa::values_equal(left[i], right[i]) ? 1 : 0;
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(left.size()));
}

// Each list against the next, which differs in its first element, and
// against its equal twin, which is walked to the end.
void BM_CompareLists(benchmark::State &state) {
  const std::vector<Value> left = lists();
  const std::vector<Value> right = lists();
  for (auto _ : state) {
    std::size_t less = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
      less += vexa::compare_values(left[i], right[(i + 1) % right.size()]) == vexa::Ordering::Less;
      less += vexa::compare_values(left[i], right[i]) == vexa::Ordering::Less;
    }
    benchmark::DoNotOptimize(less);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(left.size()));
}

// Building is part of the figure: a value must exist before it can go.
template <class Make> void BM_BuildAndRelease(benchmark::State &state, Make make) {
  for (auto _ : state) {
    std::vector<Value> values = make();
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK_CAPTURE(BM_Format, records, records)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Format, lists, lists)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Equal, records, records)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Equal, lists, lists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareLists)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildAndRelease, records, records)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildAndRelease, lists, lists)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
