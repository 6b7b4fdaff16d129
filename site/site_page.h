#pragma once
// The pages of the maker's site are made from one GBK source that holds a placeholder where the
// maker's host goes. The host goes in as bytes through the tool's own GBK-aware replace, so no
// byte of the page around it is touched: GBK trail bytes include "@", "\", "{" and "}", which a
// template engine would take for its own.
#include <string_view>

#include "platform/types.h"
#include "text/text.h"

namespace kes::site {

inline constexpr std::string_view kMakerHostPlaceholder = "KESTROVA_MAKER_SITE_HOST";

inline Text PageForHost(std::string_view source, std::string_view makerHost) {
  return ReplaceText(source, kMakerHostPlaceholder, makerHost);
}

}  // namespace kes::site
