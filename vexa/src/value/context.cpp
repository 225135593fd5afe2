/*
 * Builds a context from the entries of a map value, naming each by its key's display text.
 */
#include "vexa/include/value/context.h"

#include "vexa/include/value/map.h"

namespace vexa {

Context context_from_value(Value map) {
  Context context;
  auto taken = std::move(map).take_map();
  // A value that yields no map gives an empty context, not an error.
  if (!taken)
    return context;
  // Where two keys display alike, the later entry wins.
  for (const MapEntry &entry : taken->entries())
    context.insert_or_assign(key_display(entry.key), entry.value);
  return context;
}

} // namespace vexa
