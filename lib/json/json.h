// The JSON reader (reader.h), writer (writer.h) and value tree (value.h).
#pragma once

#include "lib/json/reader.h"
#include "lib/json/value.h"
#include "lib/json/writer.h"
