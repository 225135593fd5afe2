// The TOML reader: parse(text) gives a Document of tables, arrays and values
// with byte spans (document.h), or an Error with a bare message and a span.
#pragma once

#include "lib/toml/date_time.h"
#include "lib/toml/document.h"
#include "lib/toml/integer.h"
#include "lib/toml/parse.h"
#include "lib/toml/types.h"
