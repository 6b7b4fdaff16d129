#pragma once
namespace kes {

// Looks the first n items up, fills the template boxes and writes the keyword's page.
// Returns false when a stop request ended the item loop (the page is then not written).
bool GenerateKeywordPage();

}  // namespace kes
