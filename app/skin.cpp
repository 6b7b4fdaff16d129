// The skin: the engine library is written beside the program from the program's own data when
// it is missing, then one skin of the set is handed to it.
#include "platform/skin.h"

#include "app/window_creation.h"
#include "platform/files.h"
#include "skin/skin_data.h"
#include "text/text.h"

namespace kes {

void EnsureSkinLibrary() {
  const Text path = ProgramDirectory() + "\\SkinH_EL.dll";
  // Whatever stands there is left alone, even a folder or a file of another version.
  if (FileExists(path)) return;
  WriteBytesToFile(path, SkinLibraryBytes());
  ApplyFileAttributes(path, kAttributeHidden);
}

void ApplySkin(int n) {
  EnsureSkinLibrary();
  const ByteSet data = SkinData(n);  // empty for a number outside the set
  const auto size = static_cast<int>(BytesLength(data));
  SkinH_AttachRes(data.empty() ? nullptr : reinterpret_cast<const unsigned char*>(data.data()),
                  size, "", 0, 0, 0);
}

}  // namespace kes
