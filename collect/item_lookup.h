#pragma once
#include <cstdint>

#include "platform/types.h"

namespace kes {

struct ItemRecord {
  Text ItemId, Title, SellerNick;           // from the promotion list
  Text PictureUrl, ItemUrl, Price, Sales30d;  // from the marketplace search
  std::int32_t Rank = 0;                    // 1-based position in the list
};

// Looks item j (row j - 1 of 超级列表框1) up on the marketplace.
ItemRecord LookUpItem(std::int32_t j);

}  // namespace kes
