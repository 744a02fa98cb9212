/*
 * Named mutexes between processes, kept as lock files. Create makes sure the folder is a real
 * folder of this user that group and others cannot write, turns the name into an escaped file
 * name, opens that file and takes a non-blocking exclusive flock; the returned handle owns the
 * descriptor. Open probes with a shared non-blocking flock, closes at once, and returns an empty
 * handle only when the probe fails. The fake service keeps names in a set. Each Create clears
 * failure_ and sets it only on Failed.
 */
#include "platform/sys/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sys/RegularFile.h"

namespace vdmq {
namespace {

// Owns the descriptor that holds the exclusive flock; the lock lasts as long as this handle.
class TLockFileHandle : public TMutexHandle {
 public:
  explicit TLockFileHandle(int fd) : fd_(fd) {}
  ~TLockFileHandle() override {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
  }

 private:
  int fd_;
};

// A handle of a mutex that another process (or another handle) holds.
class TOpenedHandle : public TMutexHandle {};

// held_ points into the fake service's set, so that service must outlive the handle.
class TFakeHandle : public TMutexHandle {
 public:
  TFakeHandle(std::set<std::string>* held, std::string name) : held_(held), name_(std::move(name)) {}
  ~TFakeHandle() override {
    if (held_) held_->erase(name_);
  }

 private:
  std::set<std::string>* held_;
  std::string name_;
};

const char* KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return "a regular file";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISLNK(st.st_mode)) return "a link";
  return "something unknown";
}

// What stands at a path, a link described with what it leads to; empty when nothing stands there.
std::string WhatStandsAt(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISLNK(st.st_mode)) return KindOf(st);
  // lstat reported a link, so stat follows it; a failed stat means the link leads nowhere.
  return stat(path.c_str(), &st) == 0 ? std::string("a link to ") + KindOf(st) : "a link that leads nowhere";
}

}  // namespace

void ReportMutexFailure(const TMutexService& mutexes) {
  std::fprintf(stderr, "vdmq: the single-instance lock cannot be made: %s\n", mutexes.FailureText().c_str());
  std::fflush(stderr);
}

std::string TLinuxMutexService::DefaultFolder() {
  const char* rt = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute XDG_RUNTIME_DIR counts; otherwise uid 1000 gives "/tmp/vdmq-1000".
  if (rt && rt[0] == '/') return std::string(rt) + "/vdmq";
  return "/tmp/vdmq-" + std::to_string(getuid());
}

TLinuxMutexService::TLinuxMutexService() : folder_(DefaultFolder()) {}
TLinuxMutexService::TLinuxMutexService(std::string folder) : folder_(std::move(folder)) {}

// '%' is escaped too, so distinct names give distinct files: "VDM_Q GAME" becomes folder +
// "/VDM_Q%20GAME.lock".
std::string TLinuxMutexService::LockFile(std::string_view name) const {
  static const char hex[] = "0123456789ABCDEF";
  std::string file = folder_ + "/";
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '.' || c == '_' ||
        c == '-') {
      file += c;
    } else {
      file += '%';
      file += hex[u >> 4];
      file += hex[u & 15];
    }
  }
  return file + ".lock";
}

// The folder must be ours and closed to others: a folder in /tmp could be planted by another user.
bool TLinuxMutexService::FolderReady() {
  // EEXIST is accepted because the checks below catch a non-folder standing at the path.
  if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    failure_ = "the folder " + folder_ + " cannot be made (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st;
  // lstat rather than stat, so a link to a folder is refused.
  if (lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const std::string what = WhatStandsAt(folder_);
    failure_ = folder_ + " is " + (what.empty() ? std::string("gone") : what) + " where its folder should be";
  } else if (st.st_uid != getuid()) {
    failure_ = folder_ + " is a folder of another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    // Mode 0775 prints as "0775".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    failure_ = folder_ + " is a folder open to others (mode " + mode + ")";
  } else {
    return true;
  }
  return false;
}

std::unique_ptr<TMutexHandle> TLinuxMutexService::Create(std::string_view name, EMutexCreate* result) {
  EMutexCreate dummy;
  // result may be null; writes then land in dummy.
  EMutexCreate& r = result ? *result : dummy;
  // Failed is the default, so every early return reports it.
  r = EMutexCreate::Failed;
  failure_.clear();
  // A NUL would cut the path short in c_str and name a different file.
  if (name.find('\0') != std::string_view::npos) {
    failure_ = "its name holds a NUL byte";
    return nullptr;
  }
  if (!FolderReady()) return nullptr;
  const std::string file = LockFile(name);
  const int fd = OpenRegularFile(file, O_RDWR | O_CREAT, 0600);
  if (fd < 0) {
    const int err = errno;
    const std::string what = WhatStandsAt(file);
    // With nothing or a regular file there, the open itself failed and errno is the reason;
    // otherwise the object found is named.
    if (what.empty() || what == "a regular file")
      failure_ = file + " cannot be opened (" + std::strerror(err) + ")";
    else
      failure_ = file + " is " + what + ", not a lock file";
    return nullptr;
  }
  // LOCK_NB never waits: EWOULDBLOCK means another descriptor holds the lock, giving AlreadyExists
  // with an empty failure_.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    // The descriptor is closed on every failure, so a lost race keeps nothing open.
    close(fd);
    if (err == EWOULDBLOCK) {
      r = EMutexCreate::AlreadyExists;
    } else {
      failure_ = file + " cannot be locked (" + std::strerror(err) + ")";
    }
    return nullptr;
  }
  r = EMutexCreate::Created;
  return std::make_unique<TLockFileHandle>(fd);
}

std::unique_ptr<TMutexHandle> TLinuxMutexService::Open(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return nullptr;
  // A pipe or anything else at the name is no lock of ours, and is never waited on.
  const int fd = OpenRegularFile(LockFile(name), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return nullptr;  // never created
  // A shared probe succeeds exactly when nobody holds the exclusive lock.
  const bool free = flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);
  // Closing the probe already dropped its shared lock, so it cannot block a later Create.
  if (free) return nullptr;
  return std::make_unique<TOpenedHandle>();
}

std::unique_ptr<TMutexHandle> TFakeMutexService::Create(std::string_view name, EMutexCreate* result) {
  EMutexCreate dummy;
  EMutexCreate& r = result ? *result : dummy;
  failure_.clear();
  // failing_ is checked first, so SetFailing wins even over held names.
  if (failing_) {
    r = EMutexCreate::Failed;
    failure_ = why_;
    return nullptr;
  }
  if (IsHeld(name)) {
    r = EMutexCreate::AlreadyExists;
    return nullptr;
  }
  // The name enters the set here and leaves it when the returned handle is destroyed.
  held_.insert(std::string(name));
  r = EMutexCreate::Created;
  return std::make_unique<TFakeHandle>(&held_, std::string(name));
}

std::unique_ptr<TMutexHandle> TFakeMutexService::Open(std::string_view name) {
  if (!IsHeld(name)) return nullptr;
  return std::make_unique<TOpenedHandle>();
}

}  // namespace vdmq
