// Placeholder until window creation lands.
#include "app/window_creation.h"
namespace kes {
void OnWindowCreated() {}
void ShowHelpPage() {}
void CheckVersion() {}
void ApplySkin(int) {}
void EnsureSkinLibrary() {}
}  // namespace kes
