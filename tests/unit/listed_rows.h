#pragma once
// The hidden item list's rows as the promotion-list tests compare them: id, title and seller
// nickname, printed as bytes when they differ.
#include <ostream>
#include <string>
#include <vector>

#include "core/units.h"
#include "platform/toolkit.h"
#include "tests/unit/text_test_bytes.h"

namespace kes::test {

struct Row {
  std::string id, title, nick;
  bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& r, std::ostream* os) {
  using testing_bytes::Hex;
  *os << "{" << Hex(r.id) << " | " << Hex(r.title) << " | " << Hex(r.nick) << "}";
}

// Every row of 超级列表框1, in order.
inline std::vector<Row> ListedRows() {
  std::vector<Row> rows;
  const int count = Tk().ListViewRowCount(units::超级列表框1);
  for (int r = 0; r < count; ++r) {
    rows.push_back({Tk().ListViewGetCell(units::超级列表框1, r, 0),
                    Tk().ListViewGetCell(units::超级列表框1, r, 1),
                    Tk().ListViewGetCell(units::超级列表框1, r, 2)});
  }
  return rows;
}

}  // namespace kes::test
