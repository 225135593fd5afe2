// Fuzzes rendering: the input is compiled as a template beside a small set
// of fixed ones (a base with blocks, a partial, a component), finalised and
// rendered against a context of every kind of value; whatever error comes
// out is rendered to text.
#include "vexa/include/registry/finalize.h"
#include "vexa/include/value/map.h"
#include "vexa/include/vexa/create_engine.h"
#include "vexa/include/vm/render.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::pair<const char *, const char *> fixed_templates[] = {
    {"base.html", "<{% block a %}A{% endblock %}|{% block b %}{{ x }}{% endblock %}>"},
    {"part.html", "[{{ s ~ n }}{% for k, v in m %}{{ k }}={{ v }}{% endfor %}]"},
    {"lib.html", "{% component card(title: string = \"t\", @n, ...rest) %}({{ title }}{{ rest }}"
                 "{{ body is defined }}){% endcomponent %}"},
};

vexa::Context make_context() {
  vexa::Map map;
  map.insert(vexa::MapKey::from_string("k"), vexa::Value::from_string("<v>"));
  map.insert(vexa::MapKey::from_u64(2), vexa::Value::from_f64(2.5));
  return vexa::Context{
      {"s", vexa::Value::from_string("héllo <world> & \"friends\"")},
      {"n", vexa::Value::from_i64(-7)},
      {"x", vexa::Value::from_u128(~static_cast<unsigned __int128>(0))},
      {"a", vexa::Value::from_array(
                {vexa::Value::from_u64(3), vexa::Value::none(), vexa::Value::from_string("z")})},
      {"m", vexa::Value::from_map(std::move(map))},
      {"b", vexa::Value::from_bytes({0xFF, 0x41, 0x00})},
  };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Long inputs only repeat what short ones reach, and slowly.
  if (size > 512)
    return 0;
  const std::string_view source(reinterpret_cast<const char *>(data), size);
  vexa::Vexa engine = vexa::create_engine();
  for (const auto &[name, text] : fixed_templates)
    vexa::add_template(engine, *vexa::compile_template(name, text, std::nullopt, {}));
  auto compiled = vexa::compile_template("fuzz.html", source, std::nullopt, {});
  if (!compiled)
    return 0;
  vexa::add_template(engine, std::move(*compiled));
  if (!vexa::finalize_templates(engine))
    return 0;
  static const vexa::Context context = make_context();
  auto rendered = vexa::render_template(engine, "fuzz.html", context);
  if (!rendered && rendered.error().display().empty())
    __builtin_trap();
  return 0;
}
