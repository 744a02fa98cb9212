/*
 * Tests the game-path file service against a fake set of system services that maps game paths to
 * native paths under fakes.Root(). Each test makes files, links, pipes and odd names with plain
 * POSIX calls through Native(), then checks what TFileService reports or does. The checks cover
 * existence, times, free space, link and owner queries, listing, copying, attributes, and the
 * copying and deleting of whole trees. The HostileTree fixture snapshots the whole sandbox with
 * Listing so a test can prove nothing outside a tree changed. The last test uses the fake's
 * tree-entry hook to swap paths for links while a walk is under way.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <map>

#include "SysTestSupport.h"
#include "platform/base/Sjis.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/Services.h"
#include "support/TreeListing.h"

using namespace vdmq;
using vdmq::test::Below;
using vdmq::test::Listing;
using vdmq::test::Without;

namespace {

// Shows links with "@" and folders with "/"; the link test comes first, so a link to a folder
// shows as "@"; a failed listing (nullopt) gives the same empty vector as an empty folder.
std::vector<std::string> Names(const std::optional<std::vector<TFindEntry>>& entries) {
  std::vector<std::string> out;
  if (entries) {
    for (const auto& e : *entries) out.push_back(e.name + (e.isLink ? "@" : e.isFolder ? "/" : ""));
  }
  return out;
}

// Creates the file natively, so names that no game path can express can still be made; O_EXCL
// makes it fail if anything already stands at the name, a link included, instead of writing
// through it.
void MakeNative(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  // ASSERT in a void helper leaves only the helper, and the calling test goes on.
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

}  // namespace

// A fresh fake per test; files refers into fakes, so it must stay declared after fakes to be
// initialised from it.
class Files : public ::testing::Test {
 protected:
  TFakeSysServices fakes;
  TFileService& files = *fakes.files;
  std::string Native(const std::string& game) { return fakes.Native(game); }
};

TEST_F(Files, ExistsIsTrueForFilesAndLinksToFilesOnly) {
  fakes.WriteFile("C:\\game\\q_help.hlp", "help");
  ASSERT_EQ(symlink(Native("C:\\game\\q_help.hlp").c_str(), Native("C:\\game\\link").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent", Native("C:\\game\\dangling").c_str()), 0);
  EXPECT_TRUE(files.FileIsExist("C:\\game\\q_help.hlp"));
  // Game paths match case-insensitively, so a differently cased name finds the same file.
  EXPECT_TRUE(files.FileIsExist("c:\\GAME\\Q_HELP.HLP"));
  EXPECT_TRUE(files.FileIsExist("C:\\game\\link"));
  EXPECT_FALSE(files.FileIsExist("C:\\game\\dangling"));
  EXPECT_FALSE(files.FileIsExist("C:\\game"));  // a folder
  // A trailing backslash names a folder, so the file check is false even for an existing folder.
  EXPECT_FALSE(files.FileIsExist("C:\\game\\"));
  EXPECT_FALSE(files.FileIsExist("D:\\VDM_Q.ID1"));  // no such drive
  EXPECT_TRUE(files.FolderExists("C:\\game\\"));
  EXPECT_FALSE(files.FolderExists("C:\\game\\q_help.hlp"));
}

TEST_F(Files, LastWriteTimeIsLocalTime) {
  fakes.WriteFile("C:\\save\\SAVE03.DAT", "x");
  // tm_year counts from 1900 and tm_mon from zero, so 1 is the second month, which LastWriteTime
  // must report as 2; tm_isdst of -1 lets mktime pick daylight saving for the local zone.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 1;
  tm.tm_mday = 29;
  tm.tm_hour = 23;
  tm.tm_min = 58;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(utime(Native("C:\\save\\SAVE03.DAT").c_str(), &times), 0);
  const auto t = files.LastWriteTime("C:\\save\\save03.dat");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2024);
  EXPECT_EQ(t->month, 2);
  EXPECT_EQ(t->day, 29);
  EXPECT_EQ(t->hour, 23);
  EXPECT_EQ(t->minute, 58);
  EXPECT_EQ(t->second, 7);
  EXPECT_FALSE(files.LastWriteTime("C:\\save\\SAVE04.DAT"));
}

TEST_F(Files, TempFolderAndFreeSpace) {
  EXPECT_EQ(files.TempPath(), "C:\\tmp\\");
  // The override answers in place of the real query; nullopt below hands back to the real one.
  fakes.files->SetFreeBytes(5ull * 1024 * 1024);
  EXPECT_EQ(*files.FreeBytes("C:\\tmp\\"), 5ull * 1024 * 1024);
  fakes.files->SetFreeBytes(std::nullopt);
  // The real answer, also for a folder that does not exist yet (its nearest parent counts).
  const auto free = files.FreeBytes("C:\\tmp\\qinst_t\\not\\yet\\");
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  // An unknown drive gives no answer rather than zero.
  EXPECT_FALSE(files.FreeBytes("Q:\\"));
  fakes.files->SetFreeBytesFailing(true);
  EXPECT_FALSE(files.FreeBytes("C:\\tmp\\"));
  fakes.files->SetFreeBytesFailing(false);

  // The real service, not the fake: its temp folder differs between machines, so only its shape is
  // checked, a drive "C:\" prefix, at least one more character, and a closing backslash.
  TLinuxFileService real;
  const std::string t = real.TempPath();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t.substr(0, 3), "C:\\");
  EXPECT_EQ(t.back(), '\\');
}

// Neither query follows a final link: a link is a link whatever it names, and its owner is its own.
TEST_F(Files, LinkAndOwnerQueriesLookAtThePathItself) {
  fakes.WriteFile("C:\\q\\file", "f");
  ASSERT_TRUE(files.CreateDirectory("C:\\q\\folder"));
  const std::string q = Native("C:\\q");
  ASSERT_EQ(symlink((q + "/file").c_str(), (q + "/tofile").c_str()), 0);
  ASSERT_EQ(symlink((q + "/folder").c_str(), (q + "/tofolder").c_str()), 0);
  ASSERT_EQ(symlink((q + "/gone").c_str(), (q + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("/", (q + "/toroot").c_str()), 0);
  struct Case {
    const char* path;
    bool link, owned, folder;
  };
  // Expected IsLink, IsOwnedByUser and FolderExists for each path; a link to a folder is never a
  // folder, even with a trailing backslash, and an empty path or an unknown drive is false for all
  // three.
  const Case cases[] = {
      {"C:\\q\\file", false, true, false},     {"C:\\q\\folder", false, true, true},
      {"C:\\q\\folder\\", false, true, true},  {"C:\\q\\tofile", true, true, false},
      {"C:\\q\\tofolder", true, true, false},  {"C:\\q\\tofolder\\", true, true, false},
      {"C:\\q\\dangling", true, true, false},  {"C:\\q\\toroot", true, true, false},
      {"C:\\q\\missing", false, false, false}, {"", false, false, false},
      {"Q:\\nodrive", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.IsLink(c.path), c.link) << c.path;
    EXPECT_EQ(files.IsOwnedByUser(c.path), c.owned) << c.path;
    EXPECT_EQ(files.FolderExists(c.path), c.folder) << c.path;
  }
  // The file system's root belongs to another account (unless the tests run as root).
  fakes.drives->Set('E', "/", dtFixed);
  EXPECT_EQ(files.IsOwnedByUser("E:\\"), geteuid() == 0);
  // The fake marks what stands at a path as another account's.
  fakes.files->SetOwnedByOther("C:\\q\\folder\\");
  fakes.files->SetOwnedByOther("c:\\Q\\DANGLING");
  EXPECT_FALSE(files.IsOwnedByUser("C:\\q\\folder"));
  EXPECT_FALSE(files.IsOwnedByUser("C:\\q\\dangling"));
  EXPECT_TRUE(files.IsOwnedByUser("C:\\q\\tofolder"));
}

TEST_F(Files, FindAllListsSortedEntriesAndMarksLinks) {
  fakes.WriteFile("C:\\src\\b.txt", "b");
  // A code page 932 name; it sorts after the ASCII names in the expected listing.
  fakes.WriteFile(SJS("C:\\src\\表.txt"), "k");
  fakes.WriteFile("C:\\src\\sub\\a.txt", "a");
  // A link to a folder outside the sandbox is listed as a link and never entered.
  ASSERT_EQ(symlink("/etc", Native("C:\\src\\etc").c_str()), 0);
  EXPECT_EQ(Names(files.FindAll("C:\\src\\")), (std::vector<std::string>{"b.txt", "etc@", "sub/", SJS("表.txt")}));
  EXPECT_FALSE(files.FindAll("C:\\src\\etc"));  // a link is not entered
  EXPECT_FALSE(files.FindAll("C:\\src\\b.txt"));
  EXPECT_FALSE(files.FindAll("C:\\missing"));
}

TEST_F(Files, CopyReplacesButNeverWritesThroughOrCopiesALink) {
  fakes.WriteFile("C:\\a\\data.bin", "new");
  fakes.WriteFile("C:\\b\\data.bin", "old");
  fakes.WriteFile("C:\\outside\\victim", "keep");
  // A true third argument refuses an existing target, which keeps its old contents.
  EXPECT_FALSE(files.CopyFile("C:\\a\\data.bin", "C:\\b\\data.bin", true));
  EXPECT_EQ(test::Read(Native("C:\\b\\data.bin")), "old");
  EXPECT_TRUE(files.CopyFile("C:\\a\\data.bin", "C:\\b\\data.bin", false));
  EXPECT_EQ(test::Read(Native("C:\\b\\data.bin")), "new");
  EXPECT_TRUE(files.CopyFile("C:\\a\\data.bin", "C:\\b\\fresh.bin", true));

  // A link at the target is replaced; what it pointed at stays as it was.
  ASSERT_EQ(symlink(Native("C:\\outside\\victim").c_str(), Native("C:\\b\\linked").c_str()), 0);
  // Copying onto a link replaces the link with a regular file; the file it pointed at keeps
  // "keep".
  EXPECT_TRUE(files.CopyFile("C:\\a\\data.bin", "C:\\b\\linked", false));
  EXPECT_EQ(test::Read(Native("C:\\outside\\victim")), "keep");
  struct stat st;
  // lstat, not stat, so the link's own replacement is checked rather than its target.
  ASSERT_EQ(lstat(Native("C:\\b\\linked").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  ASSERT_EQ(symlink(Native("C:\\outside\\victim").c_str(), Native("C:\\a\\ln").c_str()), 0);
  // A link as the source is refused.
  EXPECT_FALSE(files.CopyFile("C:\\a\\ln", "C:\\b\\ln", false));
  EXPECT_FALSE(files.CopyFile("C:\\a", "C:\\b\\dir", false));  // folders are not copied
  ASSERT_EQ(mkfifo(Native("C:\\a\\pipe").c_str(), 0644), 0);
  EXPECT_FALSE(files.CopyFile("C:\\a\\pipe", "C:\\b\\pipe", false));  // nor pipes (without waiting for a writer)
  EXPECT_FALSE(files.CopyFile("C:\\a\\none", "C:\\b\\none", false));
  // A missing target folder is not created.
  EXPECT_FALSE(files.CopyFile("C:\\a\\data.bin", "C:\\nofolder\\x", false));
  // None of the refused copies left anything, and "linked" now lists without "@".
  EXPECT_EQ(Names(files.FindAll("C:\\b")), (std::vector<std::string>{"data.bin", "fresh.bin", "linked"}));
}

TEST_F(Files, AttributesReadOnlyAndDeletion) {
  fakes.WriteFile("C:\\d\\ro.txt", "r");
  ASSERT_TRUE(files.CreateDirectory("C:\\d\\sub"));
  // Creating a folder that exists fails.
  EXPECT_FALSE(files.CreateDirectory("C:\\d\\sub"));
  EXPECT_EQ(*files.GetAttributes("C:\\d\\ro.txt"), faNormal);
  EXPECT_EQ(*files.GetAttributes("C:\\d\\sub"), faDirectory);
  ASSERT_TRUE(files.SetAttributes("C:\\d\\ro.txt", faReadOnly));
  EXPECT_EQ(*files.GetAttributes("C:\\d\\ro.txt"), faReadOnly);
  // A read-only file cannot be deleted until its attribute is cleared.
  EXPECT_FALSE(files.DeleteFile("C:\\d\\ro.txt"));  // read-only files stay
  ASSERT_TRUE(files.SetAttributes("C:\\d\\ro.txt", faNormal));
  EXPECT_TRUE(files.DeleteFile("C:\\d\\ro.txt"));
  EXPECT_FALSE(files.DeleteFile("C:\\d\\sub"));  // not a folder
  EXPECT_FALSE(files.RemoveDirectory("C:\\d"));  // not empty
  // A trailing backslash is accepted when removing a folder.
  EXPECT_TRUE(files.RemoveDirectory("C:\\d\\sub\\"));
  EXPECT_TRUE(files.RemoveDirectory("C:\\d"));
  // After removal there are no attributes at all.
  EXPECT_FALSE(files.GetAttributes("C:\\d"));
}

TEST_F(Files, TreesAreCopiedAndDeletedWithoutFollowingLinks) {
  fakes.WriteFile("C:\\cd\\qinst_t\\inst.exe", "installer");
  fakes.WriteFile("C:\\cd\\qinst_t\\data\\disk1.cab", "cab");
  fakes.WriteFile("C:\\cd\\qinst_t\\data\\deep\\x.txt", "x");
  fakes.WriteFile("C:\\precious\\file", "mine");
  ASSERT_TRUE(files.SetAttributes("C:\\cd\\qinst_t\\inst.exe", faReadOnly));
  ASSERT_EQ(symlink(Native("C:\\precious").c_str(), Native("C:\\cd\\qinst_t\\data\\ln").c_str()), 0);

  // A link in the source makes CopyTree answer false, yet everything else is still copied and the
  // link is left out.
  EXPECT_FALSE(files.CopyTree("C:\\cd\\qinst_t\\", "C:\\tmp\\qinst_t\\"));  // the link is reported
  EXPECT_EQ(test::Read(Native("C:\\tmp\\qinst_t\\data\\deep\\x.txt")), "x");
  EXPECT_EQ(test::Read(Native("C:\\tmp\\qinst_t\\inst.exe")), "installer");
  EXPECT_FALSE(test::Exists(Native("C:\\tmp\\qinst_t\\data\\ln")));

  // A link is planted inside the copy so the deletion below can show it does not follow links.
  ASSERT_EQ(symlink(Native("C:\\precious").c_str(), Native("C:\\tmp\\qinst_t\\data\\ln").c_str()), 0);
  ASSERT_TRUE(files.SetAttributes("C:\\tmp\\qinst_t\\inst.exe", faNormal));
  EXPECT_TRUE(files.DeleteTree("C:\\tmp\\qinst_t"));
  EXPECT_FALSE(test::Exists(Native("C:\\tmp\\qinst_t")));
  EXPECT_EQ(test::Read(Native("C:\\precious\\file")), "mine");  // the linked folder is untouched

  // A folder to keep, named by identity through a link, is neither entered nor deleted, and keeps
  // the folders holding it; the rest goes, read-only files too.
  ASSERT_EQ(symlink(Native("C:\\cd\\qinst_t\\data\\deep").c_str(), Native("C:\\deeplink").c_str()), 0);
  // Identity resolves through the link; the same identity comes back for a differently cased path
  // with ".." and a trailing backslash.
  const auto deep = files.Identity("C:\\deeplink");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep, files.Identity("c:\\CD\\qinst_t\\DATA\\..\\data\\deep\\"));
  EXPECT_NE(deep, files.Identity("C:\\cd\\qinst_t\\data"));
  EXPECT_FALSE(files.Identity("C:\\cd\\none"));
  // Deleting the kept folder itself fails and changes nothing.
  EXPECT_FALSE(files.DeleteTree("C:\\cd\\qinst_t\\data\\deep", {*deep}));
  // Deleting an ancestor fails because the kept folder and its parents remain, but every other
  // entry goes.
  EXPECT_FALSE(files.DeleteTree("C:\\cd", {*deep}));
  EXPECT_EQ(test::Read(Native("C:\\cd\\qinst_t\\data\\deep\\x.txt")), "x");
  EXPECT_FALSE(files.FileIsExist("C:\\cd\\qinst_t\\inst.exe"));  // read-only
  EXPECT_FALSE(files.FileIsExist("C:\\cd\\qinst_t\\data\\disk1.cab"));
  // With no folder to keep, the whole tree is deleted.
  EXPECT_TRUE(files.DeleteTree("C:\\cd"));
  EXPECT_FALSE(files.FolderExists("C:\\cd"));
}

// A tree holding every name a hostile disc or user could give: names that would climb out once
// read as game paths, links to files and folders outside, a named pipe, code page 932 names with
// a 0x5C trail byte, names no game path can name.
class HostileTree : public Files {
 protected:
  // Each name is made natively inside C:\tree; a name such as "..\victim.txt" is a single file
  // name there, though a game path would read it as climbing out.
  void SetUp() override {
    fakes.WriteFile("C:\\victim.txt", "victim");
    fakes.WriteFile("C:\\keep.txt", "keep");
    fakes.WriteFile("C:\\outside\\secret", "secret");
    fakes.WriteFile("C:\\deep\\other", "other");
    fakes.WriteFile(SJS("C:\\tree\\ソ表\\能.txt"), "sjis");
    const std::string t = Native("C:\\tree");
    ASSERT_EQ(mkdir((t + "/sub").c_str(), 0755), 0);
    MakeNative(t + "/..\\victim.txt", "1");
    MakeNative(t + "/sub/..\\..\\keep.txt", "2");
    // A file whose whole name is one backslash.
    MakeNative(t + "/\\", "3");
    MakeNative(t + "/\xC2\xA5..\xC2\xA5victim.txt", "4");  // the yen sign converts to 0x5C
    // A name that FindAll reports as unlisted below.
    MakeNative(t + "/bad\xFF", "5");
    // A folder whose single name contains "..\", holding a file of its own.
    ASSERT_EQ(mkdir((t + "/..\\outside").c_str(), 0755), 0);
    MakeNative(t + "/..\\outside/secret", "6");
    // Links to a folder and a file outside the tree, and one to the tree's parent.
    ASSERT_EQ(symlink(Native("C:\\outside").c_str(), (t + "/sub/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(Native("C:\\outside\\secret").c_str(), (t + "/filelink").c_str()), 0);
    ASSERT_EQ(symlink("..", (t + "/up").c_str()), 0);
    ASSERT_EQ(mkfifo((t + "/pipe").c_str(), 0644), 0);
    // Taken after every entry is made, so each test compares the whole sandbox against it.
    before = Listing(fakes.Root());
  }
  std::map<std::string, std::string> before;
};

TEST_F(HostileTree, DeleteTreeRemovesTheWholeTreeAndNothingElse) {
  // Everything outside /c/tree must be exactly as before, outside files with the same names
  // included.
  EXPECT_TRUE(files.DeleteTree("C:\\tree"));
  EXPECT_EQ(Listing(fakes.Root()), Without(before, "/c/tree"));
}

TEST_F(HostileTree, CopyTreeCopiesTheTreeAndNothingElse) {
  // Leaving out links and the pipe makes CopyTree answer false.
  EXPECT_FALSE(files.CopyTree("C:\\tree", "C:\\deep\\dest"));  // links and the pipe are left out
  const auto after = Listing(fakes.Root());
  EXPECT_EQ(Without(after, "/c/deep/dest"), before);
  // The copy must equal the source subtree minus entries that Listing describes as links or as
  // special.
  auto expected = Below(before, "/c/tree");
  std::erase_if(expected,
                [](const auto& e) { return e.second.rfind("link", 0) == 0 || e.second.rfind("special", 0) == 0; });
  EXPECT_EQ(Below(after, "/c/deep/dest"), expected);
}

TEST_F(HostileTree, FindAllLeavesOutAndReportsNamesNoGamePathCanName) {
  std::vector<std::string> unlisted;
  // The pipe is listed without a marker; names that cannot be a game path are left out of the
  // result and reported in unlisted.
  EXPECT_EQ(Names(files.FindAll("C:\\tree", &unlisted)),
            (std::vector<std::string>{"filelink@", "pipe", "sub/", "up@", SJS("ソ表/")}));
  EXPECT_EQ(unlisted, (std::vector<std::string>{"..\\outside", "..\\victim.txt", "\\", "bad\xFF",
                                                "\xC2\xA5..\xC2\xA5victim.txt"}));
  // A code page 932 folder name can be listed into like any other.
  EXPECT_EQ(Names(files.FindAll(SJS("C:\\tree\\ソ表"))), (std::vector<std::string>{SJS("能.txt")}));
}

// The tree changes while it is walked: a folder or a file is swapped for a link to the outside
// just before the walk acts on it, in the source or in the copy. Nothing outside the two trees is
// read, written or deleted, nor made writable as the read-only folders the deletion empties are.
TEST_F(Files, ChangesDuringTheWalkNeverReachOutside) {
  const std::string tree = Native("C:\\tree"), dest = Native("C:\\dest"), outside = Native("C:\\outside");
  fakes.WriteFile("C:\\outside\\secret", "secret");
  fakes.WriteFile("C:\\outside\\inner\\x", "outside");
  // Renames the entry away and puts a link to the outside folder at its name, so the walk finds a
  // link where it expected a folder or file.
  const auto swapForLink = [&](const std::string& path) {
    ASSERT_EQ(rename(path.c_str(), (path + ".moved").c_str()), 0) << path;
    ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
  };
  struct Case {
    const char* what;
    bool copy;
    std::string when;  // the walk is about to act on this path
    std::function<void()> change;
  };
  const Case cases[] = {
      {"source folder", true, tree + "/sub", [&] { swapForLink(tree + "/sub"); }},
      {"source file", true, tree + "/sub/file", [&] { swapForLink(tree + "/sub/file"); }},
      {"folder of the copy", true, tree + "/sub",
       [&] {
         // The copy's folder must exist before it can be swapped.
         ASSERT_EQ(mkdir((dest + "/sub").c_str(), 0755), 0);
         swapForLink(dest + "/sub");
       }},
      {"folder to delete", false, tree + "/sub", [&] { swapForLink(tree + "/sub"); }},
      {"folder below one to delete", false, tree + "/sub/inner", [&] { swapForLink(tree + "/sub/inner"); }},
  };
  // Each case rebuilds the tree, since the previous case deletes it at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes.WriteFile("C:\\tree\\sub\\file", "f");
    fakes.WriteFile("C:\\tree\\sub\\inner\\x", "x");
    fakes.WriteFile("C:\\tree\\top", "t");
    // Read-only folders, outside included: the deletion must make the tree's folders writable, and
    // any such change to outside would show in the listing.
    for (const std::string& folder : {outside, tree + "/sub", tree + "/sub/inner"}) chmod(folder.c_str(), 0555);
    // Everything but the two trees, to compare after the walk.
    const auto before = Without(Without(Listing(fakes.Root()), "/c/tree"), "/c/dest");
    // The fake calls the hook with the native path the walk is about to act on.
    fakes.files->SetTreeEntryHook([&](const std::string& path) {
      if (path == c.when) c.change();
    });
    // Every case must answer false.
    EXPECT_FALSE(c.copy ? files.CopyTree("C:\\tree", "C:\\dest") : files.DeleteTree("C:\\tree"));
    // Cleared so the clean-up deletions below run without the swap.
    fakes.files->SetTreeEntryHook(nullptr);
    const auto after = Listing(fakes.Root());
    EXPECT_EQ(Without(Without(after, "/c/tree"), "/c/dest"), before);
    for (const auto& [path, what] : Below(after, "/c/dest")) {
      // No copied file starts with the hash of an outside file's contents.
      EXPECT_NE(what.rfind("file " + test::ContentHash("secret"), 0), 0u) << path;  // nothing read from outside
      EXPECT_NE(what.rfind("file " + test::ContentHash("outside"), 0), 0u) << path;
    }
    if (c.copy) {
      EXPECT_EQ(test::Read(dest + "/top"), "t");  // the rest was still copied
    }
    // The delete cases never create dest.
    EXPECT_TRUE(!test::Exists(dest) || files.DeleteTree("C:\\dest"));
    EXPECT_TRUE(files.DeleteTree("C:\\tree"));
  }
}
