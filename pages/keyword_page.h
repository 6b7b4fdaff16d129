#pragma once
#include "platform/types.h"

namespace kes {

// Looks the first n items up, fills the template boxes and writes the keyword's page.
// Returns false when a stop request ended the item loop (the page is then not written).
bool GenerateKeywordPage();

// Whether the page of `keyword` may be written into the template folder `templateName`: it
// must stay inside that folder and replace neither its template file nor its preview page.
// An empty or "." template name is the store itself, where pages are written too.
bool PageNameIsSafe(const Text& templateName, const Text& keyword);

}  // namespace kes
