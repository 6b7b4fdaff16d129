#pragma once
// The skin engine: a library of its own in the file "SkinH_EL.dll", reached through its one C
// entry "SkinH_AttachRes". The entry is bound on its first call, from the program's folder
// first and then along the system's search for libraries, and the library then stays loaded
// until the process ends.
#include "platform/types.h"

namespace kes {

inline constexpr char kSkinLibraryFileName[] = "SkinH_EL.dll";
inline constexpr char kSkinEntryName[] = "SkinH_AttachRes";

// The entry as the library exports it: the skin's bytes (valid only during the call) and their
// number, a text and three whole numbers. Its result tells whether the skin was applied.
using SkinAttachEntry = int (*)(const unsigned char* data, int size, const char* text, int, int,
                                int);

// Calls the engine's entry. A library that cannot be loaded or lacks the entry is a fatal
// error of the toolkit ("无法找到指定DLL库文件…中的输出命令…"); the call does not return then.
int SkinH_AttachRes(const unsigned char* data, int size, const char* text, int a, int b, int c);

// The fatal-error text for an entry that cannot be bound (GBK).
Text MissingLibraryEntryText(const Text& libraryFileName, const Text& entryName);

// Stands in for the library's entry; nullptr binds from the library again on the next call
// (libraries loaded before stay loaded).
void SetSkinEntryForTesting(SkinAttachEntry entry);

}  // namespace kes
