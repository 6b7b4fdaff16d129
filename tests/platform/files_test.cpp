// The file operations against a real temporary folder. Texts of the tool are GBK: they are
// written here as bytes, and the names on disk (UTF-8) are checked through std::filesystem.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kes {
namespace {

namespace fs = std::filesystem;

// GBK D5 5C is U+8AA0: its second byte is the byte of "\".
const Text kGbkWithBackslashByte = "\xD5\x5C";
// The same character on disk. This form holds no 5C byte, so splitting at "\" byte by byte would
// damage only the GBK form.
const std::string kUtf8WithBackslashByte = "\xE8\xAA\xA0";
// "高贵大气" and "简约": GBK puts 高 (B8DF) before 简 (BCF2), Unicode puts 简 (U+7B80) first.
const Text kGbkGaoGui = "\xB8\xDF\xB9\xF3\xB4\xF3\xC6\xF8";
const std::string kUtf8GaoGui = "\xE9\xAB\x98\xE8\xB4\xB5\xE5\xA4\xA7\xE6\xB0\x94";
const Text kGbkJianYue = "\xBC\xF2\xD4\xBC";
// E7 sorts before E9, so the UTF-8 bytes give code point order, while the GBK bytes BC and B8 give
// the reverse. A listing therefore shows which order was used.
const std::string kUtf8JianYue = "\xE7\xAE\x80\xE7\xBA\xA6";

// Gives each test its own temporary folder and two ways to reach it. Root() starts the GBK paths
// handed to the functions under test; Disk() and the helpers built on it use UTF-8 names and
// bypass those functions, so a conversion mistake cannot hide by being made on both sides.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kes-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed cleanup cannot fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The folder as a text of the tool: plain ASCII, so the same bytes in both encodings.
  Text Root() const { return root_.string(); }
  // The argument must be relative: joining an absolute path would drop root_ altogether.
  fs::path Disk(const std::string& utf8Relative) const { return root_ / utf8Relative; }

  // The parent folder must exist already, because a stream creates none and a failed open is not
  // reported here. NUL bytes in the content are written too.
  void MakeFile(const std::string& utf8Relative, const std::string& bytes = "x") {
    std::ofstream out(Disk(utf8Relative), std::ios::binary);
    out << bytes;
  }
  // A file that cannot be opened reads as "", so a test that expects an empty file has to check
  // separately that it exists.
  std::string ReadDisk(const std::string& utf8Relative) const {
    std::ifstream in(Disk(utf8Relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> DiskNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_))
      names.push_back(entry.path().filename());
    // Directory iteration has no defined order. Names with a leading dot are included, so a hidden
    // leftover would be noticed too.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every name that a search gives until it ends, following it with the empty pattern.
  std::vector<Text> List(const Text& pattern, int mask, bool filesOnly = false) {
    std::vector<Text> names;
    FolderSearch search;
    // The first call opens the search and stores it in the handle; later calls pass an empty
    // pattern to go on with it. An empty name means the end.
    for (Text name = FindFolderEntry(pattern, mask, filesOnly, search); !name.empty();
         name = FindFolderEntry(Text(), mask, filesOnly, search)) {
      names.push_back(name);
    }
    EXPECT_EQ(search, nullptr) << "an exhausted search closes itself";
    return names;
  }

  fs::path root_;
};

TEST_F(FilesTest, PathsConvertWholeCharactersBeforeLookingForSeparators) {
  struct Case {
    Text gbk;
    bool converts;
    std::string fs;
  };
  // The third case is the bytes 78 5C D5 5C 5C 79: the first and last 5C are separators, the
  // middle one belongs to the character after D5. The NUL case gives its length because a plain
  // literal would end at the NUL.
  const Case cases[] = {
      {"a\\b/c", true, "a/b/c"},
      {kGbkWithBackslashByte, true, kUtf8WithBackslashByte},
      {"x\\" + kGbkWithBackslashByte + "\\y", true, "x/" + kUtf8WithBackslashByte + "/y"},
      {kGbkGaoGui, true, kUtf8GaoGui},
      {"", true, ""},
      {"\x81", false, ""},           // a lead byte without its trail byte
      {"\xFF\xFF", false, ""},       // not GBK
      {Text("a\0b", 3), false, ""},  // no path holds a NUL byte
  };
  for (const Case& c : cases) {
    // The marker lets the empty path prove something: it passes only if the function really stores
    // "". After a failed conversion the output is not checked.
    std::string fs = "unchanged";
    EXPECT_EQ(FileSystemPath(c.gbk, fs), c.converts) << c.fs;
    if (c.converts) {
      EXPECT_EQ(fs, c.fs);
    }
  }
}

TEST_F(FilesTest, NameWithBackslashTrailByteIsOneEntryBothWays) {
  Text folder = Root() + "\\" + kGbkWithBackslashByte;
  ASSERT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(fs::is_directory(Disk(kUtf8WithBackslashByte)));
  // The path holds 5C both as separator and as trail byte. Split byte by byte, it would look for a
  // folder named by the lone byte D5.
  ASSERT_TRUE(WriteBytesToFile(folder + "\\" + kGbkWithBackslashByte + ".htm", "page"));
  EXPECT_EQ(ReadDisk(kUtf8WithBackslashByte + "/" + kUtf8WithBackslashByte + ".htm"), "page");

  EXPECT_EQ(List(Root() + "\\*.*", kAttributeDirectory),
            (std::vector<Text>{".", "..", kGbkWithBackslashByte}));
  EXPECT_EQ(List(folder + "/*.*", 0, true), (std::vector<Text>{kGbkWithBackslashByte + ".htm"}));
  EXPECT_TRUE(FileExists(folder + "/" + kGbkWithBackslashByte + ".htm"));
}

TEST_F(FilesTest, FolderListingWithMask16GivesEveryFolderInCodePointOrder) {
  for (const char* name :
       {"b", "a", ".hidden", "[x]", "nodot", "with.dot", "a]b[c", "\xE7\xAE\x80\xE7\xBA\xA6",
        "\xE9\xAB\x98\xE8\xB4\xB5\xE5\xA4\xA7\xE6\xB0\x94"}) {
    fs::create_directory(Disk(name));
  }
  MakeFile("file.txt");
  MakeFile("plainfile");
  // Names that no GBK text stands for, and one that a path of the tool would split: passed over.
  fs::create_directory(Disk("\xF0\x9F\x98\x80"));  // U+1F600
  // The byte FF never occurs in valid UTF-8, so this name cannot be converted at all.
  fs::create_directory(Disk("bad\xFF"));
  // On Linux a backslash is an ordinary character in a name.
  fs::create_directory(Disk("back\\slash"));

  // "*.*" also gives names without a dot, and brackets are not wildcards. The order follows the
  // code points: "." is 2E, "[" is 5B, then the letters, then U+7B80 and U+9AD8. The two plain
  // files are left out because they lack the directory attribute.
  EXPECT_EQ(List(Root() + "\\*.*", kAttributeDirectory),
            (std::vector<Text>{".", "..", ".hidden", "[x]", "a", "a]b[c", "b", "nodot", "with.dot",
                               kGbkJianYue, kGbkGaoGui}));
}

TEST_F(FilesTest, FilterFollowsAttributes) {
  fs::create_directory(Disk("folder"));
  // A leading dot is what makes an entry hidden here, which is why "." and ".." turn up under the
  // hidden mask as well.
  fs::create_directory(Disk(".hiddenfolder"));
  MakeFile("file.txt");
  MakeFile(".hiddenfile");
  MakeFile("readonly");
  // Without any write permission the entry counts as read-only. The folder below is treated the
  // same way but keeps its execute bit, so it can still be entered.
  fs::permissions(Disk("readonly"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(Disk("readonlyfolder"));
  fs::permissions(Disk("readonlyfolder"), fs::perms::owner_read | fs::perms::owner_exec);

  struct Case {
    int mask;
    bool filesOnly;
    std::vector<Text> names;
  };
  // Without filesOnly, one shared attribute bit is enough: read-only with hidden gives the union
  // of the two single lists. The entry "folder" appears in no list, since the directory mask is
  // used only together with filesOnly.
  const Case cases[] = {
      {0, true, {".hiddenfile", "file.txt", "readonly"}},
      {kAttributeDirectory,
       true,
       {".hiddenfile", "file.txt", "readonly"}},  // the mask plays no part
      {kAttributeArchive, false, {".hiddenfile", "file.txt", "readonly"}},
      {kAttributeHidden, false, {".", "..", ".hiddenfile", ".hiddenfolder"}},
      {kAttributeReadOnly, false, {"readonly", "readonlyfolder"}},
      {kAttributeReadOnly | kAttributeHidden,
       false,
       {".", "..", ".hiddenfile", ".hiddenfolder", "readonly", "readonlyfolder"}},
      {kAttributeSystem, false, {}},
      {64, false, {}},  // keeps no known bit: only entries without any attribute would pass
  };
  for (const Case& c : cases) {
    EXPECT_EQ(List(Root() + "/*.*", c.mask, c.filesOnly), c.names) << "mask " << c.mask;
  }
  fs::permissions(Disk("readonlyfolder"), fs::perms::owner_all);
}

TEST_F(FilesTest, PatternWithoutWildcardsNamesOneEntry) {
  MakeFile("\xE6\xA8\xA1\xE6\x9D\xBF\xE6\x96\x87\xE4\xBB\xB6.htm");  // 模板文件.htm
  fs::create_directory(Disk("folder.htm"));
  const Text templateFile = "\xC4\xA3\xB0\xE5\xCE\xC4\xBC\xFE.htm";

  FolderSearch search;
  EXPECT_EQ(FindFolderEntry(Root() + "/" + templateFile, 0, true, search), templateFile);
  ASSERT_NE(search, nullptr) << "a hit leaves the search open";
  EXPECT_EQ(FindFolderEntry(Text(), 0, true, search), "") << "a single entry has no next one";
  EXPECT_EQ(search, nullptr);

  // The entry exists, but filesOnly rules a folder out, and a search without a hit leaves no
  // handle open. With the directory mask the same name is found.
  EXPECT_EQ(FindFolderEntry(Root() + "/folder.htm", 0, true, search), "");
  EXPECT_EQ(search, nullptr);
  EXPECT_EQ(FindFolderEntry(Root() + "/folder.htm", kAttributeDirectory, false, search),
            "folder.htm");
  // The hit above left the search open, so it has to be closed by hand; closing also resets the
  // handle.
  CloseFolderSearch(search);
  EXPECT_EQ(search, nullptr);
  CloseFolderSearch(search);  // closing an empty handle does nothing

  EXPECT_EQ(FindFolderEntry(Root() + "/missing.htm", 0, true, search), "");
  EXPECT_EQ(FindFolderEntry(Root() + "/missing/" + templateFile, 0, true, search), "");
  // Nothing follows the last separator, so the pattern names no entry, not even the folder itself.
  EXPECT_EQ(FindFolderEntry(Root() + "/", kAttributeDirectory, false, search), "");
  EXPECT_EQ(search, nullptr);
}

TEST_F(FilesTest, NewPatternReplacesHeldSearchAndEmptyPatternNeedsOne) {
  fs::create_directory(Disk("one"));
  fs::create_directory(Disk("sub"));
  fs::create_directory(Disk("sub/two"));
  FolderSearch search;
  EXPECT_EQ(FindFolderEntry(Text(), kAttributeDirectory, false, search), "");
  // Stops after the first of several entries, so the handle still holds an unfinished search when
  // the next pattern arrives.
  EXPECT_EQ(FindFolderEntry(Root() + "/*.*", kAttributeDirectory, false, search), ".");
  EXPECT_EQ(FindFolderEntry(Root() + "/sub/t*", kAttributeDirectory, false, search), "two");
  // Had the old search survived, ".." would come next. The empty result shows that the handle now
  // belongs to the "t*" search, which has no further match.
  EXPECT_EQ(FindFolderEntry(Text(), kAttributeDirectory, false, search), "");
  // A missing folder gives nothing at all, not even "." and "..".
  EXPECT_EQ(List(Root() + "/missing/*.*", kAttributeDirectory), std::vector<Text>{});
}

TEST_F(FilesTest, WildcardsMatchCharacters) {
  for (const char* name : {"a.htm", "b.htm", "ab.htm", "noext", "\xE7\xAE\x80.htm"}) {
    MakeFile(name);
  }
  struct Case {
    Text last;
    std::vector<Text> names;
  };
  // "?" stands for exactly one character, so it skips ab.htm yet takes the two bytes BC F2 as one.
  // "noext.*" also matches a name that has no dot.
  const Case cases[] = {
      {"*", {"a.htm", "ab.htm", "b.htm", "noext", "\xBC\xF2.htm"}},
      {"*.htm", {"a.htm", "ab.htm", "b.htm", "\xBC\xF2.htm"}},
      {"?.htm", {"a.htm", "b.htm", "\xBC\xF2.htm"}},  // one character, also a double-byte one
      {"noext.*", {"noext"}},
      {"*.txt", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(List(Root() + "/" + c.last, 0, true), c.names) << c.last;
}

TEST_F(FilesTest, WriteCreatesOrReplacesWithExactBytes) {
  // The length is given because of the NUL: C4 A3 00 0D 0A FF is six bytes. CR LF must arrive
  // unchanged as well.
  const ByteSet bytes("\xC4\xA3\0\r\n\xFF", 6);
  ASSERT_TRUE(WriteBytesToFile(Root() + "\\new.htm", bytes));
  EXPECT_EQ(ReadDisk("new.htm"), bytes);

  // The old content is longer than the new, so a write that failed to cut the file would leave a
  // visible tail.
  MakeFile("old.htm", "an older and longer content");
  fs::permissions(Disk("old.htm"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteBytesToFile(Root() + "/old.htm", "new"));
  EXPECT_EQ(ReadDisk("old.htm"), "new");
  EXPECT_EQ(fs::status(Disk("old.htm")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "a replaced file keeps its permissions";

  ASSERT_TRUE(WriteBytesToFile(Root() + "/empty.htm", ByteSet()));
  EXPECT_TRUE(fs::is_regular_file(Disk("empty.htm")));
  // The size is checked on the file itself because ReadDisk would give "" for a missing file too.
  EXPECT_EQ(fs::file_size(Disk("empty.htm")), 0u);

  EXPECT_EQ(DiskNames(), (std::vector<std::string>{"empty.htm", "new.htm", "old.htm"}))
      << "no temporary file stays behind";
}

TEST_F(FilesTest, WriteThroughLinkReplacesTheLinkedFile) {
  MakeFile("real.htm", "old");
  fs::create_symlink(Disk("real.htm"), Disk("link.htm"));
  ASSERT_TRUE(WriteBytesToFile(Root() + "/link.htm", "new"));
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // real.htm with its old content.
  EXPECT_TRUE(fs::is_symlink(Disk("link.htm")));
  EXPECT_EQ(ReadDisk("real.htm"), "new");
}

TEST_F(FilesTest, WriteFailsAndLeavesWhatWasThere) {
  MakeFile("readonly.htm", "kept");
  fs::permissions(Disk("readonly.htm"), fs::perms::owner_read);
  fs::create_directory(Disk("folder.htm"));
  MakeFile("folder.htm/inside", "kept");

  // Five different reasons to refuse: no path, a missing parent, a target without write
  // permission, a folder as target, and a name that is not GBK.
  EXPECT_FALSE(WriteBytesToFile("", "x"));
  EXPECT_FALSE(WriteBytesToFile(Root() + "/missing/file.htm", "x"));
  // Replacing a file by rename needs write permission on the folder only, so the file's own mode
  // has to be respected separately.
  EXPECT_FALSE(WriteBytesToFile(Root() + "/readonly.htm", "x"));
  EXPECT_FALSE(WriteBytesToFile(Root() + "/folder.htm", "x"));
  EXPECT_FALSE(WriteBytesToFile(Root() + "/\xFF\xFF", "x"));

  EXPECT_EQ(ReadDisk("readonly.htm"), "kept");
  EXPECT_EQ(ReadDisk("folder.htm/inside"), "kept");
  EXPECT_EQ(DiskNames(), (std::vector<std::string>{"folder.htm", "readonly.htm"}));
  fs::permissions(Disk("readonly.htm"), fs::perms::owner_all);
}

// A write that fails midway, as on a full disk: the file-size limit makes write() fail.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ comes before the limit, because its default action ends the process; ignored,
  // it lets write() fail with an error instead. Only the soft limit is lowered, so the destructor
  // may raise it again without privileges. The limit holds for the whole process, so keep the
  // scope short.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, so no write can meet the old signal handler while the low limit
  // still applies.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST_F(FilesTest, WriteFailingMidwayKeepsTheOldFile) {
  MakeFile("page.htm", "the old page");
  {
    // 5000 bytes against a limit of 1000: the write can begin but not finish. One target exists
    // and the other does not, and neither may show partial content.
    FileSizeLimit limit(1000);
    EXPECT_FALSE(WriteBytesToFile(Root() + "/page.htm", ByteSet(5000, 'n')));
    EXPECT_FALSE(WriteBytesToFile(Root() + "/fresh.htm", ByteSet(5000, 'n')));
  }
  EXPECT_EQ(ReadDisk("page.htm"), "the old page");
  EXPECT_EQ(DiskNames(), std::vector<std::string>{"page.htm"}) << "the temporary file is removed";
}

// A folder that refuses the temporary file. The tests run as root, whom no folder refuses, so
// the refusal comes through the maker of the temporary file.
class RefusedTemporaryFile {
 public:
  explicit RefusedTemporaryFile(int error) {
    error_ = error;
    calls_ = 0;
    SetTemporaryFileMakerForTesting(Refuse);
  }
  ~RefusedTemporaryFile() { SetTemporaryFileMakerForTesting(nullptr); }
  int Calls() const { return calls_; }

 private:
  static int Refuse(const std::string&, std::string&) {
    ++calls_;
    errno = error_;
    return -1;
  }
  static inline int error_ = 0;
  static inline int calls_ = 0;
};

TEST_F(FilesTest, OnlyAFolderRefusingPermissionGetsTheFileWrittenInPlace) {
  struct Case {
    const char* what;
    int error;
    const char* old;  // nullptr: no file there before
    bool readOnly;
    bool written;
  };
  const Case cases[] = {
      {"EACCES over a file", EACCES, "an older and longer content", false, true},
      {"EPERM over a file", EPERM, "an older and longer content", false, true},
      {"EACCES, a new file", EACCES, nullptr, false, true},
      {"EACCES over a read-only file", EACCES, "kept", true, false},
      {"no space over a file", ENOSPC, "kept", false, false},
      {"no space, a new file", ENOSPC, nullptr, false, false},
      {"quota", EDQUOT, "kept", false, false},
      {"I/O", EIO, "kept", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Disk("page.htm"));
    if (c.old != nullptr) MakeFile("page.htm", c.old);
    if (c.readOnly) fs::permissions(Disk("page.htm"), fs::perms::owner_read);
    bool result;
    {
      RefusedTemporaryFile refused(c.error);
      result = WriteBytesToFile(Root() + "/page.htm", "new");
      if (!c.readOnly) {
        EXPECT_EQ(refused.Calls(), 1);
      }
    }
    EXPECT_EQ(result, c.written);
    if (c.written) {
      EXPECT_EQ(ReadDisk("page.htm"), "new");
    } else if (c.old != nullptr) {
      EXPECT_EQ(ReadDisk("page.htm"), c.old);
    } else {
      EXPECT_FALSE(fs::exists(Disk("page.htm")));
    }
    EXPECT_EQ(DiskNames().size(), c.old != nullptr || c.written ? 1u : 0u);
    if (c.readOnly) fs::permissions(Disk("page.htm"), fs::perms::owner_all);
  }
}

// The same through the file system itself, where a folder can refuse the user.
TEST_F(FilesTest, AFolderThatMayNotBeWrittenStillTakesItsWritableFiles) {
  if (::geteuid() == 0) GTEST_SKIP() << "no folder refuses root";
  MakeFile("page.htm", "an older and longer content");
  fs::permissions(Disk(""), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(WriteBytesToFile(Root() + "/page.htm", "new"));
  EXPECT_FALSE(WriteBytesToFile(Root() + "/fresh.htm", "new"));
  fs::permissions(Disk(""), fs::perms::owner_all);
  EXPECT_EQ(ReadDisk("page.htm"), "new");
  EXPECT_EQ(DiskNames(), std::vector<std::string>{"page.htm"});
}

TEST_F(FilesTest, ExistsAndCreateFolder) {
  MakeFile("file");
  fs::create_directory(Disk("folder"));
  fs::create_symlink(Disk("nowhere"), Disk("dangling"));
  EXPECT_TRUE(FileExists(Root() + "/file"));
  EXPECT_TRUE(FileExists(Root() + "\\folder"));
  EXPECT_TRUE(FileExists(Root() + "/dangling"));
  EXPECT_FALSE(FileExists(Root() + "/missing"));
  EXPECT_FALSE(FileExists(""));

  EXPECT_TRUE(CreateFolder(Root() + "\\" + kGbkGaoGui));
  EXPECT_TRUE(fs::is_directory(Disk(kUtf8GaoGui)));
  EXPECT_FALSE(CreateFolder(Root() + "\\" + kGbkGaoGui)) << "already there";
  EXPECT_FALSE(CreateFolder(Root() + "/a/b")) << "one level only";
  EXPECT_FALSE(fs::exists(Disk("a")));
}

TEST_F(FilesTest, AttributesKeepTheNameAndMapReadOnly) {
  MakeFile("lib.dll");
  const auto before = fs::status(Disk("lib.dll")).permissions();
  // Hidden has no counterpart in the permissions, so the call succeeds and changes neither mode
  // nor name; in particular no dot is put in front.
  EXPECT_TRUE(ApplyFileAttributes(Root() + "/lib.dll", kAttributeHidden));
  EXPECT_TRUE(fs::exists(Disk("lib.dll")));
  EXPECT_EQ(fs::status(Disk("lib.dll")).permissions(), before);
  EXPECT_FALSE(ApplyFileAttributes(Root() + "/missing.dll", kAttributeHidden));

  EXPECT_TRUE(ApplyFileAttributes(Root() + "/lib.dll", kAttributeReadOnly));
  // A pattern without wildcards combined with a mask works as an attribute query: the name comes
  // back only if the file is read-only.
  EXPECT_EQ(List(Root() + "/lib.dll", kAttributeReadOnly), std::vector<Text>{"lib.dll"});
  EXPECT_FALSE(WriteBytesToFile(Root() + "/lib.dll", "x"));
  // The attributes are set as a whole, not added: a value without the read-only bit makes the file
  // writable again.
  EXPECT_TRUE(ApplyFileAttributes(Root() + "/lib.dll", kAttributeArchive));
  EXPECT_EQ(List(Root() + "/lib.dll", kAttributeReadOnly), std::vector<Text>{});
  EXPECT_TRUE(WriteBytesToFile(Root() + "/lib.dll", "x"));
}

TEST_F(FilesTest, ReadWholeFile) {
  const ByteSet bytes("a\0b\xFF", 4);
  MakeFile("data", bytes);
  fs::create_directory(Disk("folder"));
  // The old content makes it visible that a successful read replaces the buffer; the later failure
  // has to empty it.
  ByteSet read = "stale";
  EXPECT_TRUE(ReadWholeFile(Root() + "/data", read));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(ReadWholeFile(Root() + "/missing", read));
  EXPECT_EQ(read, "");
  EXPECT_FALSE(ReadWholeFile(Root() + "/folder", read));
}

TEST(ProgramDirectoryTest, FolderOfTheExecutableUnlessSetForTesting) {
  // An empty text removes the override, so the real folder is looked up whatever was set before.
  SetProgramDirectoryForTesting(Text());
  const Text folder = ProgramDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  // Ties the result to the running program: the test executable must have this name and lie in the
  // folder returned.
  EXPECT_TRUE(FileExists(folder + "/kes_platform_tests"));

  SetProgramDirectoryForTesting("/tmp/elsewhere");
  EXPECT_EQ(ProgramDirectory(), "/tmp/elsewhere");
  // The override outlives the test unless it is removed, and later tests in the same process would
  // see it.
  SetProgramDirectoryForTesting(Text());
  EXPECT_EQ(ProgramDirectory(), folder);
}

}  // namespace
}  // namespace kes
