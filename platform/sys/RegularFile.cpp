#include "platform/sys/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace vdmq {

int OpenRegularFile(const std::string& native, int flags, mode_t mode) {
  if (native.empty()) {
    errno = ENOENT;
    return -1;
  }
  // Refuse what is plainly not a regular file before opening it at all: opening some devices has
  // effects of its own.
  struct stat st;
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return -1;
  }
  // Opened without blocking (a FIFO or a device would otherwise wait in open), never truncated
  // before the descriptor is known to be a regular file, and never created through a link.
  const bool truncate = (flags & O_TRUNC) != 0;
  flags &= ~O_TRUNC;
  if ((flags & O_CREAT) != 0) flags |= O_NOFOLLOW;
  const int fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    close(fd);
    errno = err;
    return -1;
  }
  if (truncate && (flags & O_ACCMODE) != O_RDONLY && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

int OpenRegularForRead(const std::string& native) { return OpenRegularFile(native, O_RDONLY); }

std::FILE* FOpenRegular(const std::string& native, const char* mode) {
  if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    errno = EINVAL;
    return nullptr;
  }
  const bool plus = std::strchr(mode, '+') != nullptr;
  const bool exclusive = mode[0] == 'w' && std::strchr(mode, 'x') != nullptr;
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0); break;
    default: flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
  }
  const int fd = OpenRegularFile(native, flags, 0666);
  if (fd < 0) return nullptr;
  // The stream's mode without the letters that only the open itself needed.
  std::string streamMode;
  for (const char* c = mode; *c != '\0'; ++c) {
    if (*c != 'x') streamMode += *c;
  }
  std::FILE* f = fdopen(fd, streamMode.c_str());
  if (f == nullptr) {
    const int err = errno;
    close(fd);
    errno = err;
  }
  return f;
}

bool ReadRegularFile(const std::string& native, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = OpenRegularForRead(native);
  if (fd < 0) return false;
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    err = EFBIG;
  } else {
    // The size may change while it is read: read on past the size it had, up to one byte past the
    // limit, to notice a file that grew.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > maxBytes) break;
        bytes.resize(bytes.size() + static_cast<size_t>(std::min<std::uint64_t>(65536, maxBytes + 1 - bytes.size())));
      }
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (err == 0 && got > maxBytes) err = EFBIG;
  }
  close(fd);
  if (err != 0) {
    bytes.clear();
    errno = err;
    return false;
  }
  return true;
}

}  // namespace vdmq
