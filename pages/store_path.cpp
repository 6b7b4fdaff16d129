#include "pages/store_path.h"

#include "platform/files.h"
#include "platform/gbk.h"

namespace kes {

Text TemplateStore(char separator) {
  const Text s(1, separator);
  return ProgramDirectory() + s + "单页生成" + s + "模板" + s;
}

std::optional<std::vector<std::string>> StepsDown(const Text& name) {
  std::string decoded;
  if (!GbkToUtf8Exact(name, decoded)) return std::nullopt;
  if (!decoded.empty() && (decoded.front() == '\\' || decoded.front() == '/')) {
    return std::nullopt;
  }
  std::vector<std::string> steps;
  std::size_t begin = 0;
  while (begin <= decoded.size()) {
    std::size_t end = decoded.find_first_of("\\/", begin);
    if (end == std::string::npos) end = decoded.size();
    std::string step = decoded.substr(begin, end - begin);
    if (step == "..") return std::nullopt;
    if (!step.empty() && step != ".") steps.push_back(std::move(step));
    begin = end + 1;
  }
  return steps;
}

}  // namespace kes
