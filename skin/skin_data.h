#pragma once
// What the program carries of its skin engine, embedded at build time (library kes_skin_data,
// built from skin/): the engine library's own bytes, written beside the program when that file
// is missing, and the skin set, which is only ever handed to the engine in memory.
#include "platform/types.h"

namespace kes {

inline constexpr int kSkinCount = 33;

// The bytes of the skin engine library "SkinH_EL.dll" as this build made it; empty in a build
// without the GUI, which has no engine.
const ByteSet& SkinLibraryBytes();
// A copy of skin n (1 to kSkinCount); the empty byte set for any other number.
ByteSet SkinData(int n);

}  // namespace kes
