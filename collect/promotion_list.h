#pragma once
#include <cstddef>

#include "platform/types.h"

namespace kes {

// The most bytes that the rows of one result page may cost together: each row its id, title and
// seller nickname (each as cut from the page) and kPromotionRowCost. Entries may share a block
// or a title that runs far on, and a page of bare entry markers makes a row every 9 bytes, so a
// page of a few megabytes could otherwise ask for gigabytes of rows.
inline constexpr std::size_t kPromotionRowsLimit = std::size_t{64} << 20;
// What a row costs the window's list beside its texts, about what a Qt list spends on one.
inline constexpr std::size_t kPromotionRowCost = 512;

// Empties the hidden item list 超级列表框1 and fills it with one row per result entry of the
// promotion-search page (id, title, seller nickname); ends with a plain 200 ms pause.
// False when the rows would pass kPromotionRowsLimit: the list is then left empty, and the
// page counts as a failed search.
bool CollectPromotionList(const Text& page);

}  // namespace kes
