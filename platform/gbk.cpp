#include "platform/gbk.h"

#include <errno.h>
#include <iconv.h>

namespace kes {
namespace {

// Converts with iconv. On an invalid or unconvertible sequence: with `replacement` set, skips
// `skip` bytes of the input and emits the replacement; without it, fails.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out,
             const std::string* replacement, bool gbkInput) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  std::string buffer(4096, '\0');
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (replacement == nullptr) {
      ok = false;
      break;
    }
    // EILSEQ or EINVAL: replace one character's worth of input and go on.
    size_t skip = 1;
    if (gbkInput) {
      unsigned char lead = static_cast<unsigned char>(*inPtr);
      skip = (lead >= 0x80 && inLeft >= 2) ? 2 : 1;
    } else {
      unsigned char lead = static_cast<unsigned char>(*inPtr);
      skip = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
    }
    inPtr += skip;
    inLeft -= skip;
    out += *replacement;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string GbkToUtf8(const Text& gbk) {
  static const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  Convert("UTF-8", "GBK", gbk, out, &replacement, true);
  return out;
}

bool GbkToUtf8Exact(const Text& gbk, std::string& utf8) {
  return Convert("UTF-8", "GBK", gbk, utf8, nullptr, true);
}

Text Utf8ToGbk(const std::string& utf8) {
  static const std::string replacement = "?";
  Text out;
  Convert("GBK", "UTF-8", utf8, out, &replacement, false);
  return out;
}

bool Utf8ToGbkExact(const std::string& utf8, Text& gbk) {
  return Convert("GBK", "UTF-8", utf8, gbk, nullptr, false);
}

}  // namespace kes
