#pragma once
// The maker's notice page that the loopback maker sites serve: the page the build writes into
// the site folder, made from the same source in docs/ for the given maker host (GBK bytes).
#include <string>

namespace kes::test {

std::string NoticePageFor(const std::string& makerHost);

}  // namespace kes::test
