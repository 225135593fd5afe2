// attributions(): one row per licensed published artifact. Licensing
// records are not attached to copied assets or renderer resources yet, so
// every site has no licensed artifact and the list is empty.
#include "src/template/runtime/conventions.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/site_functions.h"
#include "vexa/src/value/ser.h"

namespace zarvo::templates {

FunctionResult attributions_function(const TemplateFunctionContext &, vexa::Kwargs kwargs,
                                     const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("attributions", kwargs, {}));
  ZARVO_CHECK(runtime_string_field(state, "root"));
  return vexa::finish_serialized_list(vexa::start_serialized_list(0));
}

} // namespace zarvo::templates
