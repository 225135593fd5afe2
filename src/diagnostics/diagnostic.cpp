#include "src/diagnostics/diagnostic.h"
