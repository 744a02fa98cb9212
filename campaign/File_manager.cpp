/*
 * Builds one name table per folder from kFileKinds at compile time and turns a file kind and
 * number into a path by searching those tables in a fixed order. SearchCdDrive records the root of
 * the first CD-ROM drive that carries a disc marker, and GetFileNameNum falls back to that root
 * for movies, asking for a disc when needed. GetFileManager hands out the installed locator, or a
 * fallback whose disc search never ran. Game-path file operations map the path with NativePath,
 * then go through the installed TGameFileSystem, which SetGameFileSystem can swap.
 */
#include "campaign/File_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "campaign/GameHost.h"
#include "platform/base/Format.h"
#include "platform/base/GameError.h"
#include "platform/base/Sjis.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/PathMapper.h"
#include "platform/sys/Process.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/Services.h"

namespace vdmq {

namespace {

// The name table of one folder: its kinds of kFileKinds in their order, ended by kind -1.
template <TFileFolder folder>
constexpr auto NameTable() {
  // The count comes first because the std::array size must be a constant; the table gets one slot
  // more for the end mark.
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const TFileKind& k : kFileKinds) n += k.folder == folder ? 1 : 0;
    return n;
  }();
  std::array<TFileNameEntry, count + 1> table{};
  std::size_t i = 0;
  for (const TFileKind& k : kFileKinds) {
    if (k.folder == folder) table[i++] = {k.kind, k.pattern};
  }
  // FindName stops at kind -1, so a folder with no kinds yields a table holding only this end
  // mark.
  table[count] = {-1, nullptr};
  return table;
}

constexpr bool KindsAreUniqueAndValid() {
  for (std::size_t i = 0; i < std::size(kFileKinds); ++i) {
    if (kFileKinds[i].kind < 0 || kFileKinds[i].pattern == nullptr) return false;
    for (std::size_t j = i + 1; j < std::size(kFileKinds); ++j) {
      if (kFileKinds[i].kind == kFileKinds[j].kind) return false;
    }
  }
  return true;
}
// Kind -1 is the end mark, so a negative kind would cut a table short. A repeated kind would only
// ever be found in the first table searched.
static_assert(KindsAreUniqueAndValid(), "every file kind has one number of its own and a pattern");

constexpr auto kSoundNames = NameTable<TFileFolder::kSound>();
constexpr auto kPackNames = NameTable<TFileFolder::kArchive>();
constexpr auto kDataNames = NameTable<TFileFolder::kData>();
constexpr auto kSaveNames = NameTable<TFileFolder::kSave>();
constexpr auto kHelpNames = NameTable<TFileFolder::kHelp>();
constexpr auto kMovieNames = NameTable<TFileFolder::kMovie>();

}  // namespace

// constinit makes these pointers constant-initialized, so they are set before any dynamic
// initializer could read them.
constinit const TFileNameEntry* const TFileManager::kSoundTable = kSoundNames.data();
constinit const TFileNameEntry* const TFileManager::kPackTable = kPackNames.data();
constinit const TFileNameEntry* const TFileManager::kDataTable = kDataNames.data();
constinit const TFileNameEntry* const TFileManager::kSaveTable = kSaveNames.data();
constinit const TFileNameEntry* const TFileManager::kHelpTable = kHelpNames.data();
constinit const TFileNameEntry* const TFileManager::kMovieTable = kMovieNames.data();

TFileManager* FileManager = nullptr;

TFileManager& GetFileManager() {
  if (FileManager != nullptr) return *FileManager;
  // The fallback never searched: its state is kStateNotSearched and its disc root is empty, so
  // GetCdDir yields just "VDM_Q\".
  static TFileManager fallback;
  return fallback;
}

namespace {

// For example, root "D:\" and disc 2 give "D:\VDM_Q.ID2".
std::string MarkerPath(const char* root, int disc) { return Format("%sVDM_Q.ID%d", root, disc); }

bool FileIsExist(const std::string& gamePath) { return Sys().files->FileIsExist(gamePath); }

// True when the file opens for reading (it is closed again).
bool CanOpen(const std::string& gamePath) {
  std::FILE* f = OpenGameFile(gamePath, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

TFileManager::TFileManager() = default;

bool TFileManager::Init() {
  Sys().process->MakeProgramFolderCurrent();
  return SearchCdDrive();
}

bool TFileManager::SearchCdDrive() {
  state_ = kStateNotSearched;
  discRoot_[0] = '\0';

  std::vector<char> buffer(512);
  unsigned n = GetLogicalDriveStrings(static_cast<unsigned>(buffer.size()), buffer.data());
  if (n > buffer.size()) {
    // Too small: n is the size needed.
    buffer.assign(n, '\0');
    n = GetLogicalDriveStrings(static_cast<unsigned>(buffer.size()), buffer.data());
    if (n >= buffer.size()) n = 0;  // the list grew meanwhile: search nothing
  }
  // Roots lie in the buffer one after another, each ended by a NUL; i skips past each NUL. The
  // loop stops at the first drive with a marker because state_ then changes.
  for (std::size_t i = 0; i < n && state_ == kStateNotSearched;) {
    const std::string root(buffer.data() + i, strnlen(buffer.data() + i, n - i));
    i += root.size() + 1;
    if (root.empty() || GetDriveType(root) != dtCdRom) continue;
    // Either marker accepts the drive, and disc 1 is tried first.
    for (int disc = 1; disc <= 2; ++disc) {
      if (FileIsExist(MarkerPath(root.c_str(), disc))) {
        std::snprintf(discRoot_, sizeof discRoot_, "%s", root.c_str());
        state_ = kStateDiscFound;
        break;
      }
    }
  }
  // The answer is always true; callers read the outcome from State().
  if (state_ != kStateDiscFound) state_ = kStateNoDisc;
  return true;
}

std::string TFileManager::GetCdDir() const { return std::string(discRoot_) + "VDM_Q\\"; }

std::string TFileManager::FindName(const TFileNameEntry* table, int kind, int number) {
  if (table == nullptr) return {};
  for (const TFileNameEntry* e = table; e->kind != -1; ++e) {
    if (e->kind != kind) continue;
    // Number -1 (GetFileName) returns the pattern unformatted.
    if (number == -1) return e->pattern;
    return Format(e->pattern, number);
  }
  return {};
}

std::string TFileManager::GetFileNameNum(int kind, int number) {
  struct Folder {
    const TFileNameEntry* table;
    const char* folder;  // null: the archive's bare entry name
  };
  // Order matters only for speed, since kinds are unique. A null folder (archive) returns the bare
  // name; the help folder "" gives ".\" plus the name.
  static const Folder folders[] = {{kSoundTable, "snd\\"}, {kPackTable, nullptr}, {kDataTable, "dat\\"},
                                   {kSaveTable, "save\\"}, {kHelpTable, ""},      {kMovieTable, "inter\\"}};
  for (const Folder& f : folders) {
    const std::string name = FindName(f.table, kind, number);
    if (name.empty()) continue;
    if (f.folder == nullptr) return name;
    const std::string relative = std::string(f.folder) + name;
    const std::string path = GetBaseDir() + relative;
    // Non-movie paths are returned without checking that the file exists.
    if (f.table != kMovieTable) return path;

    // Movies: the program's folder, then the disc found at start, then ask for the right disc.
    if (CanOpen(path)) return path;
    if (CanOpen(GetCdDir() + relative)) return GetCdDir() + relative;
    // Something that cannot be read stands in the movie's place in the program's folder (a folder, a
    // pipe, a device, a file the player may not read): the movie is there, and its player passes it
    // over as one that cannot be played. A disc would not change that.
    if (Sys().files->Identity(path)) return path;
    // Numbers 5 and above belong to disc 2, so number 5 asks for disc 2 and number 4 for disc 1.
    const int disc = number >= 5 ? 2 : 1;
    for (;;) {
      // Once the right disc's marker is there, the disc path is the answer; a movie missing even
      // there is the movie player's to report (asking again would never end).
      if (FileIsExist(MarkerPath(discRoot_, disc))) return GetCdDir() + relative;
      const std::string text = Format(SJS("%d枚めのＣＤ－ＲＯＭを\n挿入してください。").c_str(), disc);
      // Answer 1 checks the marker again. Any other answer asks whether to end the game; declining
      // loops back to the prompt.
      if (GameHost().PlatformMessageBox(text, SJS("CD-ROMの交換")) == 1) continue;
      if (GameHost().ConfirmGameEnd()) {
        GameHost().CloseMainWindow();
        ThrowGameError("CD CHANGE CANSEL");
      }
    }
  }
  // Reached only when no table holds the kind.
  ThrowGameError(SJS("例外　ファイルが見当たらない"));
}

// ---------------------------------------------------------------------------------------------
// Files named by game paths

std::FILE* TGameFileSystem::Open(const std::string& path, const char* mode) {
  // An empty path or a null mode gives null without calling FOpenRegular.
  return path.empty() || mode == nullptr ? nullptr : FOpenRegular(path, mode);
}

bool TGameFileSystem::Rename(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool TGameFileSystem::Remove(const std::string& path) { return !path.empty() && std::remove(path.c_str()) == 0; }

bool TGameFileSystem::MakeFolder(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st;
  // The mkdir result is ignored and the second stat decides. A folder made meanwhile by someone
  // else counts as success, while a non-folder at the name gives false.
  if (stat(folder.c_str(), &st) != 0) mkdir(folder.c_str(), 0777);
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TGameFileSystem::SyncFile(std::FILE* file) {
  const int fd = file != nullptr ? fileno(file) : -1;
  // A null stream is never passed to fileno.
  return fd >= 0 && fsync(fd) == 0;
}

bool TGameFileSystem::SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync folders reports EINVAL or ENOTSUP, which is counted as done.
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  close(fd);
  return ok;
}

namespace {
TGameFileSystem g_realFiles;
TGameFileSystem* g_files = &g_realFiles;
}  // namespace

TGameFileSystem& GameFileSystem() { return *g_files; }
// g_files is never null, because nullptr selects the real operations.
void SetGameFileSystem(TGameFileSystem* files) { g_files = files != nullptr ? files : &g_realFiles; }

std::string NativeFolder(const std::string& path) {
  const std::size_t last = path.rfind('/');
  // For example, "save/SAVE03.DAT" gives "save", "/x" gives "/", and "x" gives ".".
  if (last == std::string::npos) return ".";
  return last == 0 ? "/" : path.substr(0, last);
}

std::FILE* OpenGameFile(const std::string& gamePath, const char* mode) {
  if (mode == nullptr || gamePath.empty()) return nullptr;
  const std::string native = NativePath(gamePath);
  // An empty native path means the game path could not be mapped.
  return native.empty() ? nullptr : GameFileSystem().Open(native, mode);
}

bool RenameGameFile(const std::string& from, const std::string& to) {
  // An empty mapped path is rejected by TGameFileSystem::Rename.
  return GameFileSystem().Rename(NativePath(from), NativePath(to));
}

bool RemoveGameFile(const std::string& gamePath) { return GameFileSystem().Remove(NativePath(gamePath)); }

bool MakeGameFileFolder(const std::string& gamePath) {
  const std::string native = NativePath(gamePath);
  // This creates the folder that holds the file, not a folder at the file's own path.
  return !native.empty() && GameFileSystem().MakeFolder(NativeFolder(native));
}

}  // namespace vdmq
