#include "platform/sys/RegularFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/base/GameError.h"
#include "platform/sys/Media.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/PathMapper.h"
#include "platform/sys/Services.h"
#include "support/NoWaitGuard.h"
#include "support/Scratch.h"

using namespace vdmq;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// What stands at the path decides whether it is read or written; nothing waits on a pipe or a
// device, and a write never goes through a link.
TEST(RegularFile, OnlyRegularFilesAreReadOrWrittenAndNothingWaits) {
  vdmq::test::TScratch dir;
  const std::string d = dir.Path();
  Put(d + "/plain", "twelve bytes");
  Put(d + "/target", "keep me");
  ASSERT_EQ(symlink((d + "/plain").c_str(), (d + "/link").c_str()), 0);
  ASSERT_EQ(symlink((d + "/target").c_str(), (d + "/wlink").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (d + "/zero").c_str()), 0);
  ASSERT_EQ(mkfifo((d + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((d + "/folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink((d + "/nowhere").c_str(), (d + "/dangling").c_str()), 0);

  struct TCase {
    const char* name;
    bool reads;       // read whole with a limit of 100 bytes
    bool readsSmall;  // read whole with a limit of 5 bytes
    bool createsNew;  // FOpenRegular "wbx" (before the "wb" below)
    bool writes;      // FOpenRegular "wb"
  } cases[] = {
      {"plain", true, false, false, true},    {"link", true, false, false, false},
      {"zero", false, false, false, false},   {"fifo", false, false, false, false},
      {"folder", false, false, false, false}, {"dangling", false, false, false, false},
      {"missing", false, false, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = d + "/" + c.name;
    std::string bytes = "junk";
    EXPECT_EQ(ReadRegularFile(path, 100, bytes), c.reads);
    EXPECT_EQ(bytes.empty(), !c.reads);
    const bool small = ReadRegularFile(path, 5, bytes);
    const int err = errno;
    EXPECT_EQ(small, c.readsSmall);
    if (c.reads) {
      EXPECT_EQ(err, EFBIG) << "larger than the limit";
    }
    const int fd = OpenRegularForRead(path);
    EXPECT_EQ(fd >= 0, c.reads);
    if (fd >= 0) {
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      close(fd);
    }
    if (std::FILE* f = FOpenRegular(path, "wbx")) {
      EXPECT_TRUE(c.createsNew);
      std::fclose(f);
      EXPECT_EQ(Slurp(path), "");
    } else {
      EXPECT_FALSE(c.createsNew);
    }
    if (std::FILE* f = FOpenRegular(path, "wb")) {
      EXPECT_TRUE(c.writes);
      std::fputs("written anew", f);
      std::fclose(f);
      EXPECT_EQ(Slurp(path), "written anew");
    } else {
      EXPECT_FALSE(c.writes);
    }
  }
  // A write refused at a link leaves the link's target alone.
  EXPECT_EQ(FOpenRegular(d + "/wlink", "ab"), nullptr);
  EXPECT_EQ(Slurp(d + "/target"), "keep me");
  EXPECT_FALSE(Exists(d + "/nowhere")) << "nothing is created through a link";
  // Truncation waits until the file is known to be regular.
  EXPECT_EQ(OpenRegularFile(d + "/fifo", O_WRONLY | O_TRUNC), -1);
  EXPECT_EQ(errno, ENXIO);
  std::string bytes;
  EXPECT_TRUE(ReadRegularFile(d + "/wlink", 7, bytes));
  EXPECT_EQ(bytes, "keep me");
}

// The services that open files by name meet a named pipe, or a link where they write: the media
// service cannot open the sound, a game path does not open, a mutex's lock file is no lock, and a
// written game file never goes through a link; nothing waits.
TEST(RegularFile, TheServicesNeverWaitOnAPipeNorWriteThroughALink) {
  TFakeSysServices fakes;
  const std::string sound = fakes.Native("C:\\game\\snd\\ERI_000.WAV");
  fakes.WriteFile("C:\\game\\snd\\SE_00.WAV", "");
  ASSERT_EQ(mkfifo(sound.c_str(), 0600), 0);
  vdmq::test::TScratch dir;
  ASSERT_EQ(mkdir((dir.Path() + "/run").c_str(), 0700), 0);
  TLinuxMutexService mutexes(dir.Path() + "/run");
  ASSERT_EQ(mkfifo(mutexes.LockFile("VDM_Q GAME").c_str(), 0600), 0);
  Put(dir.Path() + "/target", "keep me");
  ASSERT_EQ(symlink((dir.Path() + "/target").c_str(), fakes.Native("C:\\game\\link.txt").c_str()), 0);

  vdmq::test::TNoWaitGuard guard;
  EXPECT_THROW(Sys().media->Open(EMediaDeviceType::WaveAudio, "C:\\game\\snd\\ERI_000.WAV", {}, {}), EGameError);
  EXPECT_EQ(FOpen("C:\\game\\snd\\ERI_000.WAV", "rb"), nullptr);
  EXPECT_EQ(FOpen("C:\\game\\snd\\ERI_000.WAV", "wb"), nullptr);
  EXPECT_EQ(mutexes.Open("VDM_Q GAME"), nullptr);
  EMutexCreate created = EMutexCreate::Created;
  EXPECT_EQ(mutexes.Create("VDM_Q GAME", &created), nullptr);
  EXPECT_EQ(created, EMutexCreate::Failed);
  EXPECT_THROW(fakes.WriteFile("C:\\game\\link.txt", "written"), std::runtime_error);
  EXPECT_FALSE(guard.Waited());
  EXPECT_EQ(Slurp(dir.Path() + "/target"), "keep me");
}
