#pragma once
// The file operations of the tool. Paths are GBK texts in which "\" and "/" both separate
// (the GBK text is converted for the file system first, so a 0x5C trail byte of a GBK
// character never separates).
#include <memory>
#include <string>

#include "platform/types.h"

namespace kes {

// The folder of the running executable, without a trailing separator.
Text ProgramDirectory();
void SetProgramDirectoryForTesting(const Text& directory);

// The file-system path (UTF-8, "/" separators) for a GBK path; false when it cannot convert.
bool FileSystemPath(const Text& gbkPath, std::string& fsPath);

bool FileExists(const Text& path);  // any entry, file or folder
bool CreateFolder(const Text& path);  // the last level only
// Creates or replaces the file with the bytes; false when the path is empty or the write fails.
// The replacement is atomic: a temporary file in the same folder, flushed, then renamed over the
// old one, so a failed write leaves the old file as it was. Only a folder that refuses the
// temporary file for lack of permission gets the file written in place (created or emptied,
// then written), since the file itself may still be writable; a write that fails midway then
// leaves it empty or cut. An existing target that cannot be written (read-only, a folder) fails.
bool WriteBytesToFile(const Text& path, const ByteSet& bytes);
// Makes the temporary file in `folder` (a file-system path): sets `path` to it and gives its open
// descriptor, or -1 with errno set.
using TemporaryFileMaker = int (*)(const std::string& folder, std::string& path);
// Puts another maker in place (nullptr: the real one again), so that tests running as root,
// whom no folder refuses, can see what a refusal does.
void SetTemporaryFileMakerForTesting(TemporaryFileMaker maker);
// Windows attribute bits (1 read-only, 2 hidden, 4 system, 32 archive); see files.cpp for
// what they become here.
bool ApplyFileAttributes(const Text& path, int attributes);
// Reads the whole file; false when it is missing or unreadable.
bool ReadWholeFile(const Text& path, ByteSet& bytes);

// Directory search: a pattern "folder\*.*" lists every entry of the folder; a pattern without
// wildcards names a single entry.
struct FolderSearchState;
struct FolderSearchDeleter {
  void operator()(FolderSearchState* state) const;
};
using FolderSearch = std::unique_ptr<FolderSearchState, FolderSearchDeleter>;

inline constexpr int kAttributeReadOnly = 1;
inline constexpr int kAttributeHidden = 2;
inline constexpr int kAttributeSystem = 4;
inline constexpr int kAttributeDirectory = 16;
inline constexpr int kAttributeArchive = 32;

// A non-empty pattern closes any search held in `search` and starts a new one; the empty
// pattern continues the held search. Gives the next entry's name (no path) that passes the
// filter, or the empty text when none is left (the search is then closed and `search` emptied).
// filesOnly: only entries without the directory attribute pass. Otherwise an entry passes
// when it has one of the attributes in `mask`. Names that cannot become GBK are passed over.
Text FindFolderEntry(const Text& pattern, int mask, bool filesOnly, FolderSearch& search);
void CloseFolderSearch(FolderSearch& search);

}  // namespace kes
