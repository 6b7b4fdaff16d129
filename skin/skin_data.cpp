#include "skin/skin_data.h"

#include <cstddef>

// Defined by the sources that the build generates from the engine library and skins/.
namespace kes::embedded {
extern const unsigned char kSkinLibrary[];
extern const std::size_t kSkinLibrarySize;
extern const unsigned char* const kSkins[];
extern const std::size_t kSkinsSizes[];
}  // namespace kes::embedded

namespace kes {

const ByteSet& SkinLibraryBytes() {
  static const ByteSet bytes(reinterpret_cast<const char*>(embedded::kSkinLibrary),
                             embedded::kSkinLibrarySize);
  return bytes;
}

ByteSet SkinData(int n) {
  if (n < 1 || n > kSkinCount) return ByteSet();
  return ByteSet(reinterpret_cast<const char*>(embedded::kSkins[n - 1]),
                 embedded::kSkinsSizes[n - 1]);
}

}  // namespace kes
