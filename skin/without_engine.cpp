// The program's copy of the skin engine in a build without the GUI: the engine repaints a Qt
// application and cannot be built without Qt, so the copy is empty. Such a build has no
// program; only its tests link this.
#include <cstddef>

namespace kes::embedded {

extern const unsigned char kSkinLibrary[] = {0};
extern const std::size_t kSkinLibrarySize = 0;

}  // namespace kes::embedded
