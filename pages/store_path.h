#pragma once
// The template store's place in the program folder, and the rule that keeps a name from the
// user below a folder of it. Saving and the page writer each add their own to the rule.
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace kes {

// The program folder, then "单页生成" and "模板", each led by `separator`, and one more
// `separator` after the store. Reading the template file and testing for a template's files
// go with '/', saving, writing pages and listing the templates with '\\'; both name the same
// folder.
Text TemplateStore(char separator);

// The steps by which a relative name goes down from the folder it is put below, as UTF-8;
// empty and "." steps stay where they are and are left out. Nothing when the name could leave
// that folder: it is not GBK, starts with a separator or holds a ".." step. Both separators
// count, and the name is judged decoded, since a GBK trail byte 0x5C is no separator.
std::optional<std::vector<std::string>> StepsDown(const Text& name);

}  // namespace kes
