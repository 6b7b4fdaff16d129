#include "tests/support/notice_page.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "site/site_page.h"

#ifndef KES_NOTICE_PAGE_SOURCE
#error "KES_NOTICE_PAGE_SOURCE (the notice page's source in docs/) is needed"
#endif

namespace kes::test {

std::string NoticePageFor(const std::string& makerHost) {
  std::ifstream in(KES_NOTICE_PAGE_SOURCE, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " KES_NOTICE_PAGE_SOURCE);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return site::PageForHost(source, makerHost);
}

}  // namespace kes::test
