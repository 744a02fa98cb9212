/*
 * Tests named mutexes kept as lock files in a folder given to TLinuxMutexService. Create answers a
 * handle and reports Created, AlreadyExists or Failed; Open only checks that someone holds the
 * name; resetting the handle, or the holder's death, releases it. Separate processes are made with
 * fork so the lock is seen across processes and not only within one. Other tests cover the mapping
 * of names to lock file names, refusal when the lock's name or folder holds something else, and
 * the fake that stands in for other processes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "SysTestSupport.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/PathMapper.h"
#include "platform/sys/Process.h"
#include "platform/sys/Services.h"

using namespace vdmq;
using vdmq::test::TScratch;

namespace {

// Runs f in a child process and answers its exit code.
template <class F>
int InChild(F&& f) {
  const pid_t pid = fork();
  // _exit leaves the child without running exit handlers or test teardown inherited from the
  // parent.
  if (pid == 0) _exit(f());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(NamedMutex, ASecondCreateIsRefusedUntilTheFirstHandleCloses) {
  TScratch dir;
  TLinuxMutexService mutexes(dir / "run");
  EMutexCreate r;
  auto game = mutexes.Create("VDM_Q GAME", &r);
  ASSERT_EQ(r, EMutexCreate::Created);
  ASSERT_TRUE(game);
  // A second Create while held hands back no handle and reports AlreadyExists.
  EXPECT_FALSE(mutexes.Create("VDM_Q GAME", &r));
  EXPECT_EQ(r, EMutexCreate::AlreadyExists);
  EXPECT_EQ(mutexes.FailureText(), "");  // another holder is no failure
  EXPECT_TRUE(mutexes.Open("VDM_Q GAME"));
  EXPECT_FALSE(mutexes.Open("VDM_Q SETUP"));  // never created

  auto setup = mutexes.Create("VDM_Q SETUP", &r);
  EXPECT_EQ(r, EMutexCreate::Created);  // names are separate
  game.reset();
  // After reset, Open finds no holder.
  EXPECT_FALSE(mutexes.Open("VDM_Q GAME"));  // released: opening finds nothing
  EXPECT_TRUE(mutexes.Create("VDM_Q GAME", &r));
  EXPECT_EQ(r, EMutexCreate::Created);
}

TEST(NamedMutex, AnotherProcessIsRefusedWhileHeldAndGetsItWhenTheHolderDies) {
  TScratch dir;
  const std::string folder = dir / "run";
  TLinuxMutexService mutexes(folder);
  EMutexCreate r;
  auto held = mutexes.Create("VDM_Q GAME", &r);
  ASSERT_EQ(r, EMutexCreate::Created);

  // A second game and the setup program, each in a process of its own.
  EXPECT_EQ(InChild([&] {
              EMutexCreate c;
              // A separate service on the same folder, as another program would make it.
              TLinuxMutexService(folder).Create("VDM_Q GAME", &c);
              return c == EMutexCreate::AlreadyExists ? 0 : 1;
            }),
            0);
  EXPECT_EQ(InChild([&] { return TLinuxMutexService(folder).Open("VDM_Q GAME") ? 0 : 1; }), 0);
  held.reset();
  // Answers 0 only when Open finds no holder after the release.
  EXPECT_EQ(InChild([&] { return TLinuxMutexService(folder).Open("VDM_Q GAME") ? 1 : 0; }), 0);

  // A holder killed without closing anything releases the mutex.
  int ready[2];
  // The holder writes one byte once it has tried Create, so the parent checks only after that.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    EMutexCreate c;
    auto h = TLinuxMutexService(folder).Create("VDM_Q GAME", &c);
    const char ok = c == EMutexCreate::Created ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');
  EXPECT_TRUE(mutexes.Open("VDM_Q GAME"));
  EXPECT_FALSE(mutexes.Create("VDM_Q GAME", &r));
  // Killed without closing anything; the test expects the mutex free after waitpid.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_FALSE(mutexes.Open("VDM_Q GAME"));
  EXPECT_TRUE(mutexes.Create("VDM_Q GAME", &r));
}

TEST(NamedMutex, AStartedProgramDoesNotInheritTheLock) {
  TScratch dir;
  TLinuxMutexService mutexes(dir / "run");
  EMutexCreate r;
  auto setup = mutexes.Create("VDM_Q SETUP", &r);
  ASSERT_EQ(r, EMutexCreate::Created);
  // The setup program starts the game and ends; the game must not keep the setup's mutex.
  TLinuxProcessService process;
  // sleep runs for two seconds, so it is still alive after setup.reset(); if it held the lock,
  // Open would still succeed.
  const std::string sleeper = "/bin/sleep";
  const std::string cmd = "2";
  ASSERT_TRUE(process.Start(GamePath(sleeper), &cmd));
  setup.reset();
  EXPECT_FALSE(mutexes.Open("VDM_Q SETUP"));
  EXPECT_TRUE(mutexes.Create("VDM_Q SETUP", &r));
}

TEST(NamedMutex, NamesBecomeSafeFileNamesInAPrivateFolder) {
  TScratch dir;
  TLinuxMutexService mutexes(dir / "run");
  // Space and slash are percent-encoded, so "../x" stays a file inside the run folder.
  EXPECT_EQ(mutexes.LockFile("VDM_Q GAME"), dir / "run/VDM_Q%20GAME.lock");
  EXPECT_EQ(mutexes.LockFile("../x/y"), dir / "run/..%2Fx%2Fy.lock");
  EMutexCreate r;
  auto h = mutexes.Create("../x", &r);
  EXPECT_EQ(r, EMutexCreate::Created);
  EXPECT_TRUE(test::Exists(dir / "run/..%2Fx.lock"));
  EXPECT_FALSE(test::Exists(dir / "x.lock"));
}

// What stands at the lock's name or the folder's is left as it is, and the failure names it; a lock
// held elsewhere is no failure (another copy ends silently).
TEST(NamedMutex, ALockThatCannotBeMadeSaysWhatStandsWhere) {
  enum EThing { kPipe, kFolder, kDeviceLink, kFileForFolder, kOpenFolder };
  const std::pair<EThing, const char*> cases[] = {
      {kPipe, "/VDM_Q%20GAME.lock is a named pipe, not a lock file"},
      {kFolder, "/VDM_Q%20GAME.lock is a folder, not a lock file"},
      {kDeviceLink, "/VDM_Q%20GAME.lock is a link to a device, not a lock file"},
      {kFileForFolder, " is a regular file where its folder should be"},
      {kOpenFolder, " is a folder open to others (mode 0777)"},
  };
  for (const auto& [thing, says] : cases) {
    SCOPED_TRACE(says);
    TScratch dir;
    const std::string folder = dir / "run";
    TLinuxMutexService mutexes(folder);
    const std::string lock = mutexes.LockFile("VDM_Q GAME");
    // Makes a regular file where the folder belongs for kFileForFolder, otherwise a 0700 folder.
    ASSERT_EQ(thing == kFileForFolder ? close(creat(folder.c_str(), 0600)) != 0 : mkdir(folder.c_str(), 0700) != 0,
              false);
    if (thing == kPipe) mkfifo(lock.c_str(), 0600);
    if (thing == kFolder) mkdir(lock.c_str(), 0700);
    if (thing == kDeviceLink) {
      EXPECT_EQ(symlink("/dev/null", lock.c_str()), 0);
    }
    if (thing == kOpenFolder) chmod(folder.c_str(), 0777);
    // The mode of what stands at the lock, or of the folder if no lock exists, to prove Create
    // changed nothing.
    const auto standing = [&] {
      struct stat st {};
      if (lstat(lock.c_str(), &st) != 0) lstat(folder.c_str(), &st);
      return st.st_mode;
    };
    const mode_t before = standing();
    EMutexCreate r = EMutexCreate::Created;
    EXPECT_FALSE(mutexes.Create("VDM_Q GAME", &r));
    EXPECT_EQ(r, EMutexCreate::Failed);
    // The failure text is the folder path followed by what was found.
    EXPECT_EQ(mutexes.FailureText(), folder + says);
    EXPECT_EQ(standing(), before);
  }
}

TEST(NamedMutex, TheFakeStandsForOtherProcesses) {
  TFakeMutexService mutexes;
  EMutexCreate r;
  // Stands for a holder in another process.
  mutexes.HoldElsewhere("VDM_Q GAME");
  EXPECT_FALSE(mutexes.Create("VDM_Q GAME", &r));
  EXPECT_EQ(r, EMutexCreate::AlreadyExists);
  EXPECT_TRUE(mutexes.Open("VDM_Q GAME"));
  mutexes.ReleaseElsewhere("VDM_Q GAME");
  {
    auto h = mutexes.Create("VDM_Q GAME", &r);
    EXPECT_EQ(r, EMutexCreate::Created);
    EXPECT_TRUE(mutexes.IsHeld("VDM_Q GAME"));
  }
  // The handle's scope ending releases the name.
  EXPECT_FALSE(mutexes.IsHeld("VDM_Q GAME"));
  mutexes.SetFailing(true);
  EXPECT_FALSE(mutexes.Create("VDM_Q SETUP", &r));
  EXPECT_EQ(r, EMutexCreate::Failed);
}
