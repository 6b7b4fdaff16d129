#pragma once
// The one place where texts change encoding (iconv).
#include <string>

#include "platform/types.h"

namespace kes {

// GBK to UTF-8. Bytes that do not convert become U+FFFD; never fails.
std::string GbkToUtf8(const Text& gbk);
// GBK to UTF-8, exactly; false when some byte sequence is not GBK.
bool GbkToUtf8Exact(const Text& gbk, std::string& utf8);
// UTF-8 to GBK. A character that GBK cannot hold becomes '?'.
Text Utf8ToGbk(const std::string& utf8);
// UTF-8 to GBK, exactly; false when some character is not in GBK.
bool Utf8ToGbkExact(const std::string& utf8, Text& gbk);

}  // namespace kes
