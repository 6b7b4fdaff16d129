// Writes the maker's site pages for one maker host: the source page with the host in place of
// its placeholder, the same bytes into every output file.
//
//   kes_write_site_pages SOURCE MAKER_HOST OUTPUT...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "site/site_page.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SOURCE MAKER_HOST OUTPUT...\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string page = kes::site::PageForHost(source, argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
    if (!out.write(page.data(), static_cast<std::streamsize>(page.size())) || !out.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  return 0;
}
