#include "core/globals.h"

namespace kes {

int StopRequested = 0;
Text CurrentKeyword;
Text NoticePage;

void ReleaseGlobals() {
  // Give the blocks back; the values themselves are not needed any more.
  Text().swap(CurrentKeyword);
  Text().swap(NoticePage);
}

}  // namespace kes
