#pragma once
// Opening the files the programs read and write by native path: only what is (or a link leads to) a
// regular file is used. A pipe, a socket or a device is never waited on and never read from or
// written to: opening one fails as if the file were missing, so that a named pipe at a save slot or
// a link to /dev/zero cannot hold up the game or fill its memory.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace vdmq {

// open(2) for regular files, with the flags of open. Opening never waits; the descriptor is
// returned blocking (and close-on-exec). With O_CREAT a link at the path itself is never followed
// (O_EXCL creates the file new or fails), and O_TRUNC empties the file only once it is known to be
// regular. -1 with errno set when it cannot be opened or is not a regular file (EISDIR for a
// folder, ENXIO for anything else).
int OpenRegularFile(const std::string& native, int flags, mode_t mode = 0666);

// Opens a regular file (through links) for reading; the descriptor blocks as usual once open.
// -1 with errno set when it cannot be opened or is not a regular file.
int OpenRegularForRead(const std::string& native);

// fopen for regular files: "r…" modes read through links; "w…" and "a…" modes create the file when
// missing, never follow a link at the path itself, and truncate ("w") only once the file is known to
// be regular; an "x" in a "w" mode creates the file new and fails when anything stands at the path.
// nullptr with errno set otherwise.
std::FILE* FOpenRegular(const std::string& native, const char* mode);

// Reads a whole regular file of at most maxBytes bytes. False when it cannot be opened, is not a
// regular file, is larger than maxBytes (errno EFBIG) or cannot be read whole.
bool ReadRegularFile(const std::string& native, std::uint64_t maxBytes, std::string& bytes);

}  // namespace vdmq
