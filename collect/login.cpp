#include "collect/login.h"

#include "collect/http_request.h"
#include "core/units.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {

bool IsLoggedIn() {
  // The page is asked for anew, in the browser's session: the login lives only there.
  const Text address = Tk().ViewerAddress(units::超文本浏览框1);
  const Text page = HttpRequest(address, "post");
  return LocateText(page, "退出") != -1;
}

void OnLoginButton() {
  Tk().SetCurrentPage(units::选择夹2, 0);
  Tk().ViewerNavigate(units::超文本浏览框1,
                      "http://" + Hosts().memberCentreHost + "/membersvc/index.htm");
}

}  // namespace kes
