#pragma once
namespace kes {

// The login test: the login browser's current page, fetched again with "post", holds "退出".
bool IsLoggedIn();
// Click of 按钮2: page 0, and the login browser opens the member-centre page.
void OnLoginButton();

}  // namespace kes
