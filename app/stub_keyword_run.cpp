// Placeholder until the keyword run lands.
#include "app/keyword_run.h"
namespace kes {
void OnStartButton() {}
void RunKeywords() {}
void ShowLogPage() {}
void OnStopButton() {}
}  // namespace kes
