#include "platform/window_checks.h"

#include <unordered_map>

namespace kes {

std::string WindowDescriptionFault(const WindowSpec& window) {
  std::unordered_map<std::string, const UnitSpec*> described;
  for (const UnitSpec& spec : window.units) {
    if (spec.name.empty()) return "a unit of the window description has no name";
    if (described.count(spec.name) != 0)
      return "the window description names unit " + spec.name + " twice";
    if (!spec.container.empty()) {
      auto container = described.find(spec.container);
      if (container == described.end())
        return "unit " + spec.name + " is placed in " + spec.container +
               ", which is not described before it";
      const UnitSpec& holder = *container->second;
      if (holder.kind == UnitKind::Tab) {
        if (spec.page < 0 || spec.page >= static_cast<int>(holder.items.size()))
          return "unit " + spec.name + " is placed on a page that tab " + spec.container +
                 " does not have";
      } else if (spec.page != -1) {
        return "unit " + spec.name + " names a page of " + spec.container +
               ", which is no tab unit";
      }
    } else if (spec.page != -1) {
      return "unit " + spec.name + " on the window names a page";
    }
    described.emplace(spec.name, &spec);
  }
  return std::string();
}

}  // namespace kes
