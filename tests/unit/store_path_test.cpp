// Where a name from the user may lead inside the template store: one table for the two callers
// of the store's path rule. Saving takes the name from 编辑框2 as a template's folder; the page
// writer takes 编辑框2 as the folder and the keyword as the page. Compiled with GBK literals.
#include "pages/store_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/keyword_page.h"
#include "pages/template_file.h"
#include "tests/unit/text_test_bytes.h"

namespace kes {
namespace {

using testing_bytes::Hex;

struct StoreNameCase {
  Text name;
  bool saved;           // as the name of a template that is saved
  bool pageFolder;      // as the template name of a page, keyword "围巾"
  bool pageInTemplate;  // as a keyword, in template "模板一"
  bool pageInStore;     // as a keyword, with an empty template name (the store itself)
};

TEST(StorePathTest, EachCallerAddsItsOwnToTheSharedRule) {
  // 乗 is GBK 81 5C and 誠 D5 5C: the second byte is a backslash's, but no separator.
  ASSERT_EQ(Hex("乗"), "81 5C");
  ASSERT_EQ(Hex("誠"), "D5 5C");
  const std::vector<StoreNameCase> cases = {
      {"模板一", true, true, true, true},
      {"誠", true, true, true, true},
      {"乗..", true, true, true, true},
      {"a\\b", true, true, true, true},
      {"a/b", true, true, true, true},
      {"a\\.", true, true, true, true},
      // The store itself: saving refuses it, the page writer puts the page beside the templates.
      {"", false, true, true, true},
      {".", false, true, true, true},
      {".\\.", false, true, true, true},
      // Only the page writer guards the template's own files, wherever they would be replaced.
      {"模板文件", true, true, false, false},
      {"效果预览", true, true, false, false},
      {".\\模板文件", true, true, false, false},
      {"sub\\模板文件", true, true, true, false},
      {"模板一\\效果预览", true, true, true, false},
      {"模板一\\\\模板文件", true, true, true, false},
      // The page's ".htm" turns a last ".." into a name.
      {"..", false, false, true, true},
      {"a\\..", false, false, true, true},
      // Out of the folder: refused by both.
      {"..\\x", false, false, false, false},
      {"a/../b", false, false, false, false},
      {"sub\\..\\模板文件", false, false, false, false},
      {"\\x", false, false, false, false},
      {"/x", false, false, false, false},
      // Not GBK: a lone lead byte, bytes no character has.
      {"\xB0", false, false, false, false},
      {"\xFF\xFF", false, false, false, false},
  };
  for (const StoreNameCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\" (" + Hex(c.name) + ")");
    EXPECT_EQ(NameStaysInStore(c.name), c.saved);
    EXPECT_EQ(PageNameIsSafe(c.name, "围巾"), c.pageFolder);
    EXPECT_EQ(PageNameIsSafe("模板一", c.name), c.pageInTemplate);
    EXPECT_EQ(PageNameIsSafe("", c.name), c.pageInStore);
  }
}

}  // namespace
}  // namespace kes
