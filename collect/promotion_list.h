#pragma once
#include "platform/types.h"

namespace kes {

// Empties the hidden item list 超级列表框1 and fills it with one row per result entry of the
// promotion-search page (id, title, seller nickname); ends with a plain 200 ms pause.
void CollectPromotionList(const Text& page);

}  // namespace kes
