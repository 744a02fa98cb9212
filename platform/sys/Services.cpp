/*
 * Keeps the one set of system services that Sys hands out, and fills every slot left empty with
 * the real Linux services. TFakeSysServices swaps in fakes for tests: an in-memory registry, and a
 * drive C kept in a fresh sandbox folder. It puts the previous set back and removes the sandbox
 * when it is destroyed.
 */
#include "platform/sys/Services.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/sys/Drives.h"
#include "platform/sys/FakeMedia.h"
#include "platform/sys/Files.h"
#include "platform/sys/HelpViewer.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/PathMapper.h"
#include "platform/sys/Process.h"
#include "platform/sys/RegistryStore.h"
#include "platform/sys/RegularFile.h"

namespace vdmq {
namespace {

// The set starts with every slot empty.
TSysServices& Installed() {
  static TSysServices services;
  return services;
}

// The real services are statics made on the first call and kept until exit. Only empty slots are
// filled, so services a caller installed stay.
void FillReal(TSysServices& s) {
  static TFileRegistryStore registry;
  static TLinuxMutexService mutexes;
  static TLinuxDriveTable drives;
  static TLinuxFileService files;
  static TLinuxProcessService process;
  static TLinuxHelpViewer help;
  static TManualMediaClock mediaClock;
  static TFakeMediaService media(mediaClock);
  if (!s.registry) s.registry = &registry;
  if (!s.mutexes) s.mutexes = &mutexes;
  if (!s.drives) s.drives = &drives;
  if (!s.files) s.files = &files;
  if (!s.process) s.process = &process;
  if (!s.help) s.help = &help;
  if (!s.media) s.media = &media;
}

// Answers 0 for every entry, so the walk goes on past entries it could not remove.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path) == 0 ? 0 : 0; }

// Makes each prefix that ends before a slash, then the whole path, and ignores failures such as
// folders that already exist. "/a/b" makes "/a" and then "/a/b". Starting at 1 skips the empty
// prefix of an absolute path.
void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

}  // namespace

// Runs on every call, so slots left empty by a restored set are filled again before use.
TSysServices& Sys() {
  TSysServices& s = Installed();
  if (!s.registry || !s.mutexes || !s.drives || !s.files || !s.process || !s.help || !s.media) FillReal(s);
  return s;
}

// Returns the set as it was before, which may have empty slots if Sys was never called; Sys fills
// those again on its next use.
TSysServices InstallSysServices(const TSysServices& services) {
  TSysServices previous = Installed();
  Installed() = services;
  FillReal(Installed());
  return previous;
}

// The sandbox lies under TMPDIR when that is absolute, otherwise under /tmp. Its c folder is drive
// C and holds C:\tmp.
TFakeSysServices::TFakeSysServices(TMediaClock* clock) {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') base = t;
  std::string pattern = base + "/vdmq-sys-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox folder in " + base);
  root_ = pattern;
  mkdir((root_ + "/c").c_str(), 0755);
  mkdir((root_ + "/c/tmp").c_str(), 0755);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;

  registry = std::make_unique<TMemRegistryStore>();
  registry->SetShellFolder("Desktop", "C:\\home\\player\\Desktop");
  registry->SetShellFolder("Programs", "C:\\home\\player\\.local\\share\\applications");
  mutexes = std::make_unique<TFakeMutexService>();
  drives = std::make_unique<TFakeDriveTable>();
  drives->Set('C', root_ + "/c", dtFixed);
  files = std::make_unique<TFakeFileService>();
  files->SetTempPath("C:\\tmp\\");
  process = std::make_unique<TFakeProcessService>();
  help = std::make_unique<TFakeHelpViewer>();
  // Without a caller's clock, the fakes own a manual clock, made before the media service that is
  // given it.
  if (!clock) {
    manualClock = std::make_unique<TManualMediaClock>();
    clock = manualClock.get();
  }
  media = std::make_unique<TFakeMediaService>(*clock);
  previous_ = InstallSysServices(
      {registry.get(), mutexes.get(), drives.get(), files.get(), process.get(), help.get(), media.get()});
}

// Puts the previous services back first, then returns to the working folder, then removes the
// sandbox. FTW_PHYS removes the links themselves, not what they lead to.
TFakeSysServices::~TFakeSysServices() {
  Installed() = previous_;
  if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) {
    // The old folder is gone; stay where we are.
  }
  // Depth first, never following links out of the sandbox.
  nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TFakeSysServices::Native(const std::string& gamePath) const {
  return TPathMapper(*drives).Native(gamePath);
}

// Makes the parent folders, then writes through FOpenRegular. Any failure, closing included,
// throws.
void TFakeSysServices::WriteFile(const std::string& gamePath, const std::string& bytes) const {
  const std::string native = Native(gamePath);
  const size_t slash = native.rfind('/');
  if (slash != std::string::npos) MakeFolders(native.substr(0, slash));
  std::FILE* out = FOpenRegular(native, "wb");
  const bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out == nullptr || std::fclose(out) != 0 || !ok) throw std::runtime_error("cannot write " + native);
}

std::string TFakeSysServices::AddDisc(char letter, const std::string& folderName) {
  const std::string folder = root_ + "/" + folderName;
  MakeFolders(folder);
  drives->Set(letter, folder, dtCdRom);
  return folder;
}

}  // namespace vdmq
