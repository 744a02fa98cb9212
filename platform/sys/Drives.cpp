/*
 * Maps drive letters onto native folders, Windows-style, and answers drive queries from whichever
 * table the services hold. The Linux table always gives C the file-system root, then hands out D
 * onward as CD drives: the machine's sr drives in number order, each at the folder where its disc
 * is mounted (an empty root when none is), then other optical mounts, then the folder named by
 * VDMQ_DISC. The mount table is parsed separately from the scan of the system, so Build and
 * OpticalMounts can be fed chosen input. The fake table holds a sorted list that tests set letter
 * by letter.
 */
#include "platform/sys/Drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/sys/RegularFile.h"
#include "platform/sys/Services.h"

namespace vdmq {
namespace {

// Undoes the octal escapes (\040 for a space ...) of a mount table field.
std::string UnescapeMountField(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The escape needs three more characters after the backslash, and a first digit of 0 to 3
    // keeps the value within a byte: "\040" gives 0*64 + 4*8 + 0 = 32, a space.
    if (s[i] == '\\' && i + 3 < s.size()) {
      const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool IsOpticalDevice(const std::string& device, const std::string& fsType) {
  // A disc file system counts whatever the device is, so a disc image mounted from another device
  // is found too.
  if (fsType == "iso9660" || fsType == "udf") return true;
  return device.rfind("/dev/sr", 0) == 0 || device.rfind("/dev/cdrom", 0) == 0 || device.rfind("/dev/scd", 0) == 0 ||
         device.rfind("/dev/dvd", 0) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The mount table; empty when it cannot be read.
std::string ReadMountTable(const char* path) {
  std::string text;
  ReadRegularFile(path, 16u << 20, text);
  return text;
}

}  // namespace

std::vector<TOpticalMount> TLinuxDriveTable::OpticalMounts(std::string_view table) {
  std::vector<TOpticalMount> out;
  size_t pos = 0;
  while (pos < table.size()) {
    size_t end = table.find('\n', pos);
    if (end == std::string_view::npos) end = table.size();
    std::string_view line = table.substr(pos, end - pos);
    // Past the newline; a last line without a newline ends the loop because pos then exceeds the
    // size.
    pos = end + 1;
    // Fields: device, mount point, file-system type, options ...
    std::string_view fields[3];
    size_t n = 0, i = 0;
    // Splits on runs of spaces and tabs and keeps only the first three fields; a line with fewer
    // is skipped.
    while (n < 3 && i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > start) fields[n++] = line.substr(start, i - start);
    }
    if (n < 3) continue;
    std::string device = UnescapeMountField(fields[0]);
    std::string mount = UnescapeMountField(fields[1]);
    std::string fsType(fields[2]);
    // Only absolute mount points are taken.
    if (mount.empty() || mount[0] != '/' || !IsOpticalDevice(device, fsType)) continue;
    // A folder mounted twice keeps its first entry.
    if (std::none_of(out.begin(), out.end(), [&](const TOpticalMount& m) { return m.mountPoint == mount; })) {
      out.push_back({device, mount});
    }
  }
  return out;
}

std::vector<TDrive> TLinuxDriveTable::Build(const std::vector<std::string>& opticalDrives,
                                            const std::vector<TOpticalMount>& mounts, const std::string& discFolder) {
  std::vector<TDrive> drives;
  drives.push_back({'C', "/", dtFixed});
  char letter = 'D';
  std::vector<std::string> used;
  auto add = [&](const std::string& root) {
    // Letters stop at Z, so at most 23 CD drives are listed.
    if (letter > 'Z') return;
    drives.push_back({letter++, root, dtCdRom});
    // A drive without a mounted disc still takes its letter, but its empty root never hides a
    // mount below.
    if (!root.empty()) used.push_back(root);
  };
  for (const std::string& drive : opticalDrives) {
    std::string root;
    for (const TOpticalMount& m : mounts) {
      // Mount devices were resolved to real paths, so "/dev/" + "sr0" matches a disc mounted
      // through /dev/cdrom.
      if (m.device == "/dev/" + drive) {
        root = m.mountPoint;
        break;
      }
    }
    add(root);
  }
  // Optical mounts of no listed drive get the next letters.
  for (const TOpticalMount& m : mounts) {
    if (std::find(used.begin(), used.end(), m.mountPoint) == used.end()) add(m.mountPoint);
  }
  // The disc folder gets a letter only when it is absolute and not already some drive's root.
  if (!discFolder.empty() && discFolder[0] == '/' && std::find(used.begin(), used.end(), discFolder) == used.end()) {
    add(discFolder);
  }
  return drives;
}

std::vector<TDrive> TLinuxDriveTable::Drives() {
  std::string disc;
  // VDMQ_DISC counts only when it names an existing folder; trailing slashes are dropped so
  // "/mnt/disc/" compares equal to the mount point "/mnt/disc", while "/" stays "/".
  if (const char* env = std::getenv("VDMQ_DISC"); env && IsFolder(env)) {
    disc = env;
    while (disc.size() > 1 && disc.back() == '/') disc.pop_back();
  }
  // The optical drives of the machine, in number order (sr2 before sr10).
  std::vector<std::string> opticalDrives;
  if (DIR* dir = opendir("/sys/block")) {
    while (dirent* e = readdir(dir)) {
      const std::string_view n = e->d_name;
      // Only "sr" followed by digits alone, such as sr0 or sr12.
      if (n.size() > 2 && n.substr(0, 2) == "sr" &&
          std::all_of(n.begin() + 2, n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        opticalDrives.emplace_back(n);
      }
    }
    closedir(dir);
  }
  std::sort(opticalDrives.begin(), opticalDrives.end(), [](const std::string& a, const std::string& b) {
    // Shorter names first, then by text: sr2 sorts before sr10, where plain text order would put
    // it after.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  // Devices may be named through links (/dev/cdrom -> sr0).
  std::vector<TOpticalMount> mounts = OpticalMounts(ReadMountTable("/proc/self/mounts"));
  for (TOpticalMount& m : mounts) {
    char real[PATH_MAX];
    // A device whose link cannot be resolved keeps its name and then matches no drive in
    // /sys/block.
    if (m.device.rfind("/dev/", 0) == 0 && realpath(m.device.c_str(), real)) m.device = real;
  }
  return Build(opticalDrives, mounts, disc);
}

std::vector<TDrive> TFakeDriveTable::Drives() { return drives_; }

void TFakeDriveTable::Set(char letter, std::string nativeRoot, EDriveType type) {
  // Lower-case letters name the same drive.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  Remove(letter);
  drives_.push_back({letter, std::move(nativeRoot), type});
  // Kept in letter order, as the Linux table gives them.
  std::sort(drives_.begin(), drives_.end(), [](const TDrive& a, const TDrive& b) { return a.letter < b.letter; });
}

void TFakeDriveTable::Remove(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::erase_if(drives_, [letter](const TDrive& d) { return d.letter == letter; });
}

unsigned GetLogicalDriveStrings(unsigned bufferLength, char* buffer) {
  std::string list;
  for (const TDrive& d : Sys().drives->Drives()) {
    list += d.letter;
    // Each entry is "D:\" followed by its NUL.
    list += ":\\";
    list += '\0';
  }
  // The list ends with a second NUL; the answer counts the bytes before it.
  const unsigned needed = static_cast<unsigned>(list.size() + 1);
  // A missing or short buffer gets nothing written and the size needed: for drives C and D the
  // list holds 8 bytes, so 9 is returned, and a 9-byte buffer then gets the list and the answer 8.
  if (buffer == nullptr || bufferLength < needed) return needed;
  std::memcpy(buffer, list.data(), list.size());
  buffer[list.size()] = '\0';
  return static_cast<unsigned>(list.size());
}

std::optional<TDrive> FindDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const TDrive& d : Sys().drives->Drives()) {
    if (d.letter == letter) return d;
  }
  return std::nullopt;
}

EDriveType GetDriveType(std::string_view root) {
  // Accepts "D:", "D:\" and "D:/"; anything else is no root.
  if (root.size() < 2 || root.size() > 3 || !std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':') {
    return dtNoRootDir;
  }
  if (root.size() == 3 && root[2] != '\\' && root[2] != '/') return dtNoRootDir;
  std::optional<TDrive> d = FindDrive(root[0]);
  return d ? d->type : dtNoRootDir;
}

}  // namespace vdmq
