// Placeholder until the login lands.
#include "collect/login.h"
namespace kes {
bool IsLoggedIn() { return false; }
void OnLoginButton() {}
}  // namespace kes
