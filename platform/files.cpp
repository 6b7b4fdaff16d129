// The file operations on POSIX. A path is a GBK text; it becomes a UTF-8 file-system path
// before anything looks at its separators, because 0x5C ("\") is also the trail byte of many
// GBK characters and must not split such a character.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/gbk.h"

namespace kes {

struct FolderSearchState {
  struct Entry {
    Text name;
    int attributes = 0;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
};

void FolderSearchDeleter::operator()(FolderSearchState* state) const {
  delete state;
}

namespace {

Text& ProgramDirectoryOverride() {
  static Text directory;
  return directory;
}

// A name on disk becomes a text only when the way back gives the very same name, so that two
// names never stand for one text and a listed name always opens the entry it came from.
bool DiskNameToText(const std::string& utf8, Text& text) {
  if (!Utf8ToGbkExact(utf8, text)) return false;
  std::string back;
  return GbkToUtf8Exact(text, back) && back == utf8;
}

// The text's bytes go to the file system unchanged in meaning only when the way back gives the
// same bytes; otherwise two texts could open one file.
bool TextToDiskName(const Text& text, std::string& utf8) {
  if (text.find('\0') != Text::npos) return false;
  if (!GbkToUtf8Exact(text, utf8)) return false;
  Text back;
  return Utf8ToGbkExact(utf8, back) && back == text;
}

// stat when the entry can be followed, lstat for a link that leads nowhere.
bool StatEntry(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0) return true;
  return ::lstat(path.c_str(), &st) == 0;
}

// The Windows attribute bits that an entry shows here. Hidden has only the naming convention.
int AttributesOf(const std::string& name, const struct stat& st) {
  int attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttributeDirectory;
  if (S_ISREG(st.st_mode)) attributes |= kAttributeArchive;
  if (!name.empty() && name[0] == '.') attributes |= kAttributeHidden;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  return attributes;
}

// Code points of a valid UTF-8 string.
std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

bool GlobMatch(const std::u32string& pattern, std::size_t p, const std::u32string& name,
               std::size_t n) {
  while (p < pattern.size()) {
    if (pattern[p] == U'*') {
      while (p < pattern.size() && pattern[p] == U'*') ++p;
      if (p == pattern.size()) return true;
      for (std::size_t k = n; k <= name.size(); ++k) {
        if (GlobMatch(pattern, p, name, k)) return true;
      }
      return false;
    }
    if (n == name.size()) return false;
    if (pattern[p] != U'?' && pattern[p] != name[n]) return false;
    ++p;
    ++n;
  }
  return n == name.size();
}

// Wildcards as the search patterns of the tool mean them: "*" any run of characters, "?" one
// character, and a trailing ".*" also matches a name without a dot, so "*.*" takes every name.
bool WildcardMatch(const std::string& patternUtf8, const std::string& nameUtf8) {
  std::u32string pattern = CodePoints(patternUtf8);
  std::u32string name = CodePoints(nameUtf8);
  if (GlobMatch(pattern, 0, name, 0)) return true;
  if (pattern.size() >= 2 && pattern[pattern.size() - 2] == U'.' && pattern.back() == U'*') {
    pattern.resize(pattern.size() - 2);
    return GlobMatch(pattern, 0, name, 0);
  }
  return false;
}

FolderSearch StartSearch(const Text& pattern) {
  std::string fsPattern;
  if (!FileSystemPath(pattern, fsPattern)) return nullptr;
  std::size_t slash = fsPattern.rfind('/');
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : fsPattern.substr(0, slash);
  std::string last = slash == std::string::npos ? fsPattern : fsPattern.substr(slash + 1);
  if (last.empty()) return nullptr;

  FolderSearch search(new FolderSearchState);
  if (last.find_first_of("*?") == std::string::npos) {
    struct stat st;
    Text name;
    if (!StatEntry(fsPattern, st) || !DiskNameToText(last, name)) return nullptr;
    search->entries.push_back({name, AttributesOf(last, st)});
    return search;
  }

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<std::pair<std::string, int>> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    Text text;
    // A "\" in a name on disk would separate once the name is used in a path of the tool.
    if (name.find('\\') != std::string::npos || !DiskNameToText(name, text)) continue;
    if (!WildcardMatch(last, name)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) != 0 &&
        ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone since it was read
    }
    found.emplace_back(name, AttributesOf(name, st));
  }
  ::closedir(dir);
  // Byte order of UTF-8 is code-point order, so the listing does not depend on the file system.
  std::sort(found.begin(), found.end());
  for (auto& [name, attributes] : found) {
    Text text;
    DiskNameToText(name, text);
    search->entries.push_back({std::move(text), attributes});
  }
  return search;
}

bool Passes(int attributes, int mask, bool filesOnly) {
  if (filesOnly) return (attributes & kAttributeDirectory) == 0;
  constexpr int kKnown = kAttributeReadOnly | kAttributeHidden | kAttributeSystem |
                         kAttributeDirectory | kAttributeArchive;
  if ((mask & kKnown) == 0) return attributes == 0;
  return (attributes & mask & kKnown) != 0;
}

bool WriteAll(int fd, const ByteSet& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A fresh file beside the target, in the same file system so that rename can replace the
// target in one step. The dot keeps it out of the template list while it lives.
int CreateTemporaryBeside(const std::string& folder, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "/.kestrova-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++) + ".tmp";
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

TemporaryFileMaker makeTemporaryBeside = CreateTemporaryBeside;

// Created or emptied, then written: what remains after a failure midway is empty or cut.
bool WriteInPlace(const std::string& target, const ByteSet& bytes) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  return (::close(fd) == 0) && ok;
}

}  // namespace

Text ProgramDirectory() {
  if (!ProgramDirectoryOverride().empty()) return ProgramDirectoryOverride();
  static const Text directory = [] {
    std::string exe(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0) return Text(".");
    exe.resize(static_cast<std::size_t>(n));
    std::string folder = exe.substr(0, exe.rfind('/'));
    Text text;
    if (!DiskNameToText(folder, text)) text = Utf8ToGbk(folder);
    return text;
  }();
  return directory;
}

void SetProgramDirectoryForTesting(const Text& directory) {
  ProgramDirectoryOverride() = directory;
}

void SetTemporaryFileMakerForTesting(TemporaryFileMaker maker) {
  makeTemporaryBeside = maker != nullptr ? maker : CreateTemporaryBeside;
}

bool FileSystemPath(const Text& gbkPath, std::string& fsPath) {
  if (!TextToDiskName(gbkPath, fsPath)) return false;
  // Only now, with every GBK character converted, is a backslash surely a separator.
  std::replace(fsPath.begin(), fsPath.end(), '\\', '/');
  return true;
}

bool FileExists(const Text& path) {
  std::string fs;
  struct stat st;
  return FileSystemPath(path, fs) && !fs.empty() && ::lstat(fs.c_str(), &st) == 0;
}

bool CreateFolder(const Text& path) {
  std::string fs;
  return FileSystemPath(path, fs) && !fs.empty() && ::mkdir(fs.c_str(), 0777) == 0;
}

bool WriteBytesToFile(const Text& path, const ByteSet& bytes) {
  std::string target;
  if (path.empty() || !FileSystemPath(path, target)) return false;

  struct stat old;
  bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    // Replace what the link leads to, not the link.
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr && ::stat(resolved, &old) == 0) {
      target = resolved;
    } else {
      return false;
    }
  }
  if (exists) {
    // Replacing by rename would get past a read-only file or swap out a folder; the target
    // must be a file that could be written in place.
    if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) return false;
    if (::access(target.c_str(), W_OK) != 0) return false;
  }

  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : target.substr(0, slash);
  std::string tempPath;
  int fd = makeTemporaryBeside(folder, tempPath);
  if (fd < 0) {
    // A folder that the user may not write can hold a file that the user may write. Any other
    // refusal (no space, quota, I/O) leaves the target untouched.
    const int error = errno;
    return (error == EACCES || error == EPERM) && WriteInPlace(target, bytes);
  }
  bool ok = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  // The new name itself must reach the disk too.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool ApplyFileAttributes(const Text& path, int attributes) {
  // Hidden, system and archive have no counterpart that keeps the file's name; only the
  // read-only bit becomes the permission to write.
  std::string fs;
  struct stat st;
  if (!FileSystemPath(path, fs) || fs.empty() || ::stat(fs.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttributeReadOnly) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (mode == (st.st_mode & 07777)) return true;
  return ::chmod(fs.c_str(), mode) == 0;
}

bool ReadWholeFile(const Text& path, ByteSet& bytes) {
  bytes.clear();
  std::string fs;
  if (!FileSystemPath(path, fs) || fs.empty()) return false;
  int fd = ::open(fs.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

Text FindFolderEntry(const Text& pattern, int mask, bool filesOnly, FolderSearch& search) {
  if (!pattern.empty()) {
    search.reset();
    search = StartSearch(pattern);
  }
  if (!search) return Text();
  while (search->next < search->entries.size()) {
    const FolderSearchState::Entry& entry = search->entries[search->next++];
    if (Passes(entry.attributes, mask, filesOnly)) return entry.name;
  }
  search.reset();
  return Text();
}

void CloseFolderSearch(FolderSearch& search) {
  search.reset();
}

}  // namespace kes
