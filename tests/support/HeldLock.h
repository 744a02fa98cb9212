#pragma once
// Another program's hold on a lock file (a hung copy of the game, a backup tool), for the tests of
// the waits for it: taken at once, kept while the object lives. And whether a process has a file
// open, which tells that it came as far as the lock.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vdmq::test {

class THeldLock {
 public:
  // The lock file is made when missing; Held() tells whether the lock was had.
  explicit THeldLock(const std::string& lockFile) : fd_(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~THeldLock() {
    if (fd_ >= 0) close(fd_);
  }
  THeldLock(const THeldLock&) = delete;
  THeldLock& operator=(const THeldLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// True when one of the process's descriptors is the file.
inline bool HasOpen(pid_t pid, const std::string& file) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    if (std::filesystem::read_symlink(fd.path(), error) == file) return true;
  return false;
}

}  // namespace vdmq::test
