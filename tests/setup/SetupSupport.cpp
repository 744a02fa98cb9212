/*
 * Test harness for the setup program. TSetupRun queues steps, and the headless session's driver
 * takes them one at a time through Step whenever the program's loop waits; Run wraps SetupMain
 * with a factory that installs that driver. TSetupSandbox lays out a fake machine and reads or
 * writes values under one product registry key. AsPlayer forks a child that drops to kPlayerId and
 * sends its test failures back through a pipe. The mounts_, outside_ and others_ lists record what
 * the destructor undoes and what AsPlayer leaves alone, and `cannot` holds the reason a case could
 * not be set up.
 */
#include "SetupSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/Sjis.h"
#include "platform/core/MessageDialog.h"
#include "platform/headless/TestKit.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryStore.h"
#include "setup/SetupForm.h"
#include "setup/SetupMain.h"

namespace vdmq::setup::test {
namespace {

// Every registry helper below reads and writes under this one key.
constexpr const char* kProductKey = "Software\\NAVIRO Veldmark\\Veldmark Q Try";

// The test process's own mount namespace, whose mounts no other process sees and which go with
// the process; made once. (Only the test's thread moves into it; the runs are on that thread.)
const std::string& PrivateMountsUnavailable() {
  // The static initialiser runs once, so every later call returns the cached reason; an empty
  // string means bind mounts can be made.
  static const std::string why = [] {
    if (geteuid() != 0) return std::string("bind mounts need the superuser");
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    // Making "/" recursively private after the unshare keeps later bind mounts from propagating
    // back into the parent namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return std::string();
  }();
  return why;
}

// Ends the run after a step found the program in another state than it expected.
void GiveUp(const std::string& why) {
  // The failure carries the program's state; terminating the application ends its loop instead of
  // leaving it waiting on steps that no longer fit.
  ADD_FAILURE() << why << "\n" << App().DescribeState();
  App().Terminate();
}

}  // namespace

std::string Title() { return "ｳﾞｪﾙﾄﾞﾏﾙｸQ 体験版"; }
std::string StartMenuEntry() { return "/c/home/player/.local/share/applications/" + Title(); }
std::string DesktopEntry() { return "/c/home/player/Desktop/" + Title() + ".lnk"; }

// ---------------------------------------------------------------- runs

TSetupRun& TSetupRun::Then(std::function<void()> step) {
  steps_.push_back(std::move(step));
  return *this;
}

TSetupRun& TSetupRun::Click(const std::string& button) {
  // The button name is captured by value because the step runs later. The click is refused while a
  // modal is on top, since it would land behind it.
  return Then([button] {
    TControl* c = fmMain ? Find<TControl>(fmMain, button) : nullptr;
    if (!c || TopModal()) return GiveUp("no button " + button + " to click");
    vdmq::Click(c, mbLeft, false);
  });
}

bool AnswerBox(const std::string& button, std::vector<TBoxSeen>& seen) {
  auto* box = dynamic_cast<TMessageForm*>(TopModal());
  if (!box) return false;
  auto* label = Find<TControl>(box, "Message");
  // The box is recorded before its button is looked up, so a missing button still leaves what was
  // shown. The text is empty when there is no "Message" control.
  seen.push_back({label ? label->Caption() : std::string(), box->Caption(), box->ButtonCount()});
  TControl* b = Find<TControl>(box, button);
  if (!b) return false;
  vdmq::Click(b, mbLeft, false);
  return true;
}

TSetupRun& TSetupRun::Answer(const std::string& button) {
  return Then([this, button] {
    if (!AnswerBox(button, boxes)) GiveUp("no message box to answer with " + button);
  });
}

// Returns true whenever something ran for this wait. False, with no steps and no whenIdle, reports
// that no input came.
bool TSetupRun::Step() {
  if (steps_.empty()) {
    if (!whenIdle) return false;
    whenIdle();
    return true;
  }
  // The step is popped before it runs. If its action enters a modal loop that waits again, the
  // driver then takes the next step instead of repeating this one.
  const std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
  return true;
}

int TSetupRun::Run(bool bindFails) {
  int result = 0;
  try {
    result = SetupMain([this, bindFails]() -> std::shared_ptr<void> {
      // factoryCalls counts every bind attempt, including those made to fail with bindFails.
      ++factoryCalls;
      if (bindFails) return nullptr;
      auto session = std::make_shared<THeadlessSession>(screen);
      session->Backend.Driver = [this] { return Step(); };
      App().OnException = [this](const std::string& text) { exceptions.push_back(text); };
      return session;
    });
  } catch (const EStall& stall) {
    ADD_FAILURE() << "the setup program waits for input that no step gives:\n" << stall.Dump();
    result = -100;
  }
  // Steps left over mean the program ended before the test finished driving it.
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps did not run";
  for (const std::string& e : exceptions) ADD_FAILURE() << "exception in a handler: " << SjisToUtf8(e);
  return result;
}

// ---------------------------------------------------------------- sandbox

TSetupSandbox::TSetupSandbox() {
  chmod(sys.Root().c_str(), 0755);  // made 0700; the player's runs need to reach it
  sys.process->SetProgramFile("C:\\medium\\SETUP");
  Write("C:\\medium\\SETUP", "the setup program", 0755);
  Write("C:\\medium\\qinst_t\\inst.exe", "the installer", 0755);
  Write("C:\\medium\\qinst_t\\README", "no dot in the name");
  Write("C:\\medium\\qinst_t\\setup.ini", "read-only on the medium", 0444);
  Write("C:\\medium\\qinst_t\\data\\disk1.cab", "cab");
  Write("C:\\medium\\qinst_t\\data\\sub\\x.dat", "x");
  // A symbolic link on the medium that points outside it, into the player's home.
  Link("C:\\medium\\qinst_t\\outside", Native("C:\\home\\player"));

  Write("C:\\home\\player\\notes.txt", "the player's own");
  Write("C:\\home\\player\\Desktop\\" + Utf8ToSjis(Title()) + ".lnk", "[Desktop Entry]");
  Write("C:\\home\\player\\Desktop\\other.lnk", "another program");
  Write("C:\\home\\player\\.local\\share\\applications\\" + Utf8ToSjis(Title()) + "\\game.desktop", "entry");
  Write("C:\\home\\player\\.local\\share\\applications\\other.desktop", "another entry");

  Write("C:\\games\\keep.txt", "beside the game");
  Write("C:\\games\\vdm_q_t\\vdm_q_t.exe", "the game", 0755);
  Write("C:\\games\\vdm_q_t\\dat\\INIT.DAT", "data");
  Write("C:\\games\\vdm_q_t\\save\\SAVE01.DAT", "a saved game");
  SetValue("InstallPath", "C:\\games\\");
  mkdir(Native("C:\\tmp").c_str(), 0755);
}

TSetupSandbox::~TSetupSandbox() {
  // Unmounted in reverse order, so a mount stacked on an earlier one is detached first.
  for (auto m = mounts_.rbegin(); m != mounts_.rend(); ++m) umount2(m->c_str(), MNT_DETACH);
  for (const std::string& folder : outside_) std::filesystem::remove_all(folder);
}

void TSetupSandbox::WriteNative(const std::string& native, const std::string& bytes, unsigned mode) const {
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream(native, std::ios::binary) << bytes;
  // The chmod follows the write because an ofstream does not change the mode of a file that
  // already exists.
  chmod(native.c_str(), mode);
}

bool TSetupSandbox::GiveToOther(const std::string& gamePath) {
  if (geteuid() != 0) {
    cannot = "another account's folder needs the superuser";
    return false;
  }
  // Kept as a native path so AsPlayer can match it against the paths it walks.
  others_.push_back(Native(gamePath));
  chmod(others_.back().c_str(), 0755);
  return true;
}

std::string TSetupSandbox::OutsideFolder(const std::string& inside) {
  std::string folder = inside + "/vdmq-setup-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
  if (!mkdtemp(folder.data())) {
    cannot = "no folder in " + inside + ": " + std::strerror(errno);
    return {};
  }
  chmod(folder.c_str(), 0755);
  outside_.push_back(folder);
  return folder;
}

void TSetupSandbox::AsPlayer(const std::function<void()>& body) {
  // Without the superuser the body runs in this process and nothing is handed over.
  if (geteuid() != 0) return body();
  const auto handOver = [this](const std::string& root) {
    EXPECT_EQ(lchown(root.c_str(), kPlayerId, kPlayerId), 0) << root;
    std::error_code ec;
    // lchown changes links themselves rather than their targets. The iterator does not descend
    // through directory links, so nothing outside the root changes hands. Only an exact others_
    // path is skipped; what lies inside it is still handed to the player.
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (std::ranges::find(others_, it->path().string()) == others_.end()) {
        EXPECT_EQ(lchown(it->path().c_str(), kPlayerId, kPlayerId), 0) << it->path();
      }
    }
    EXPECT_FALSE(ec) << root << ": " << ec.message();
  };
  handOver(sys.Root());
  for (const std::string& folder : outside_) handOver(folder);

  int fds[2];
  // O_CLOEXEC keeps the pipe out of programs the body starts. Flushing before fork stops buffered
  // output from being printed by both processes.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child: its failures are collected and sent to the parent, one NUL-ended record each.
    std::string report;
    {
      ::testing::TestPartResultArray results;
      // Failures are collected here rather than reported by the child's own test framework, whose
      // results would never reach the parent.
      const ::testing::ScopedFakeTestPartResultReporter collect(&results);
      // The groups and gid are dropped before the uid, because after setuid the process can no
      // longer change them.
      if (setgroups(0, nullptr) != 0 || setgid(kPlayerId) != 0 || setuid(kPlayerId) != 0) {
        ADD_FAILURE() << "cannot become the player: " << std::strerror(errno);
      } else {
        try {
          body();
        } catch (const std::exception& e) {
          ADD_FAILURE() << "exception: " << e.what();
        }
      }
      for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        // Each record is file, newline, line number, newline, message, NUL; for example
        // "a.cpp\n42\nbad\0".
        report += std::string(r.file_name() ? r.file_name() : "?") + '\n' + std::to_string(r.line_number()) + '\n' +
                  r.message() + '\0';
      }
    }
    const bool sent = write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    // _exit skips the child's static destructors and the test framework's exit handling. Status 3
    // marks a report that was only partly sent.
    _exit(sent ? 0 : 3);
  }
  // The parent closes its write end so the read loop sees end of file once the child exits.
  close(fds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's run ended with wait status " << status;
  for (size_t at = 0, end; (end = report.find('\0', at)) != std::string::npos; at = end + 1) {
    const std::string record = report.substr(at, end - at);
    const size_t a = record.find('\n'), b = record.find('\n', a + 1);
    ADD_FAILURE_AT(record.substr(0, a).c_str(), std::atoi(record.substr(a + 1, b - a - 1).c_str()))
        << "as the player: " << record.substr(b + 1);
  }
}

bool TSetupSandbox::BindMount(const std::string& from, const std::string& to) {
  if (const std::string& why = PrivateMountsUnavailable(); !why.empty()) {
    cannot = why;
    return false;
  }
  if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    cannot = std::string("bind mount: ") + std::strerror(errno);
    return false;
  }
  // Recorded so the destructor can detach it.
  mounts_.push_back(to);
  return true;
}

void TSetupSandbox::Write(const std::string& gamePath, const std::string& bytes, unsigned mode) const {
  sys.WriteFile(gamePath, bytes);
  chmod(Native(gamePath).c_str(), mode);
}

void TSetupSandbox::Link(const std::string& gamePath, const std::string& nativeTarget) const {
  EXPECT_EQ(symlink(nativeTarget.c_str(), Native(gamePath).c_str()), 0) << gamePath;
}

void TSetupSandbox::SetValue(const std::string& name, const std::string& value) const {
  TRegistry reg(*sys.registry);
  ASSERT_TRUE(reg.OpenKey(kProductKey, true));
  reg.WriteString(name, value);
}

void TSetupSandbox::SetIntegerValue(const std::string& name, int value) const {
  TRegistry reg(*sys.registry);
  ASSERT_TRUE(reg.OpenKey(kProductKey, true));
  reg.WriteInteger(name, value);
}

std::string TSetupSandbox::Value(const std::string& name) const {
  const auto v = sys.registry->ReadValue(kProductKey, name);
  if (!v) return {};
  // An integer value 3 reads as "#3"; a string value is returned as stored.
  return v->type == rdInteger ? "#" + std::to_string(v->integer) : v->text;
}

bool TSetupSandbox::HasValue(const std::string& name) const {
  return sys.registry->ReadValue(kProductKey, name).has_value();
}

bool TSetupSandbox::ProductKeyExists() const { return sys.registry->KeyExists(kProductKey); }

std::string TSetupSandbox::RegistryText() const { return TTreeRegistryStore::Serialize(sys.registry->Root()); }

void TSetupSandbox::ExpectChangesOnlyBelow(const vdmq::test::TListing& before, const vdmq::test::TListing& after,
                                           const std::vector<std::string>& allowed) const {
  for (const std::string& path : vdmq::test::ChangedPaths(before, after)) {
    bool ok = false;
    // Comparing against a + "/" keeps "/c/games/vdm_q_t2" from passing as lying below
    // "/c/games/vdm_q_t".
    for (const std::string& a : allowed) ok = ok || path == a || path.compare(0, a.size() + 1, a + "/") == 0;
    EXPECT_TRUE(ok) << "changed outside the product's folders: " << path;
  }
}

}  // namespace vdmq::setup::test
