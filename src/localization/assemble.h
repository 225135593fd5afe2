// The last step of building the catalogue: for every locale and ID, the
// providing locale and what the message's parts need from their arguments.
#pragma once

#include "src/localization/localization_catalog.h"

namespace zarvo::localization {

// Fills the usage of every entry of `messages`, whose names and providers
// are set and match `declarations`. Each (provider, ID) is analysed once and
// every locale that falls back to it shares the record. A part that breaks
// the plural-selector rule keeps its failure text; assembly itself never
// fails. A term's key gets an empty record: a term is never formatted by
// itself.
void assemble_message_catalog(LocalizationCatalog &catalog);

} // namespace zarvo::localization
