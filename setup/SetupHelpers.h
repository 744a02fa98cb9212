#pragma once
// What the setup program knows of the product and does with its files: the fixed names, the
// product's registry values, free space, starting programs, and copying and deleting folder trees.
// Every path here is a game path (code page 932, "\" or "/" separators, optional drive letter)
// handed to the platform's services; nothing here follows a symbolic link.
//
// The product's folders are the only ones the setup program ever deletes: the game folder named by
// "InstallPath", the installer copy named by "TempPath" (only when it is one), the Start-menu
// folder and the desktop link. Each is checked before it goes (see the functions below), and the
// folders it must never delete are known by their identity, not by the text of their paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Files.h"

namespace vdmq::setup {

// The fixed names of the product (code page 932), built once at start.
struct TSetupNames {
  std::string productTitle;      // "ｳﾞｪﾙﾄﾞﾏﾙｸQ 体験版"
  std::string gameFolder;        // "vdm_q_t"
  std::string gameProgram;       // "vdm_q_t.exe"
  std::string startMenuFolder;   // "\" + title
  std::string desktopLink;       // "\" + title + ".lnk"
  std::string productKey;        // "Software\NAVIRO Veldmark\Veldmark Q Try"
  std::string installerFolder;   // "qinst_t\"
  std::string installerProgram;  // "inst.exe"
  std::string handOverFile;      // "temp.txt"
};
const TSetupNames& Names();

// ---- The product's registry values -----------------------------------------------------------

// "InstallPath" of the product key (opened without creating it); "" when the key does not open,
// the value is missing or it is not a string.
std::string GetInstallPath();
bool IsInstalled();
// Deletes the product key with all its subkeys (the game's options among them).
bool DeleteProductRegKey();

// ---- Space and programs ----------------------------------------------------------------------

// Free megabytes (bytes / 1024 / 1024) of the file system holding the path; 0 when it cannot be asked.
std::uint64_t GetDiskFreeMB(std::string_view path);
// A string value of the player's shell folders ("Desktop", "Programs"); "" when it cannot be read.
std::string GetShellFolder(const char* name);
// Starts a program (null: no command line); whether it started is not checked.
void RunProgram(std::string_view program, const std::string* commandLine);
// One argument quoted so that the command-line splitter gives it back exactly (blanks, double
// quotes, backslashes and double-byte letters included).
std::string QuoteArgument(std::string_view arg);

// ---- Paths -----------------------------------------------------------------------------------

// folder + name with one separator between them: the one the folder already uses ("/" in a native
// path, "\" otherwise), added only when the folder does not end with a separator. Separators at
// the start of the name are dropped ("\title" joins as "title").
std::string JoinPath(std::string_view folder, std::string_view name);
// The game path of a folder named by a registry value: a native absolute path ("/home/...") or a
// drive-letter or rooted path ("C:\...", "\..."), with or without a trailing separator. A native
// value is a Linux path taken as it stands: split at "/" only, with "." and ".." folded. Nothing
// for a value that names no folder safely: empty, relative (it would name a folder beside the
// program, on the installation medium), ending in half of a double-byte letter (which would
// swallow the separator joined after it), or native with a name that no game path can carry (one
// holding a backslash) or that the game path would find only in another letter case.
std::optional<std::string> FolderOfValue(std::string_view value);
// The folder value + name as the player is shown it before it goes: JoinPath of the two as they
// stand, except that a native value shows the native path that really goes, and a value holding
// ".." shows the folder it comes to.
std::string ShownFolder(std::string_view value, std::string_view name);

// The game folder an uninstall removes for the value of "InstallPath", and the folder its
// question names.
struct TUninstallFolder {
  std::optional<std::string> folder;  // the game path that goes; nothing when no folder may go
  std::string shown;
};
// The value is resolved to the folder it really leads to (through links, "..", and the system's
// process folders such as /proc/self/cwd), and the game folder is the "vdm_q_t" in it: shown as a
// native path for a native value and as a game path otherwise. No folder goes when the value names
// no folder safely (see FolderOfValue), leads to no folder, or leads to one that is, or lies below,
// the installation medium's folder (SETUP's own), its installer folder or the system's own
// folders (/proc, /sys, /dev); nor when the game folder is the medium's folder or its installer
// folder itself. Without a folder the value leads to, the value as it stands is shown.
TUninstallFolder UninstallFolder(std::string_view installPath);

// ---- Trees -----------------------------------------------------------------------------------

// The folders the setup program must never delete, by identity: the installation medium's folder
// (SETUP's own) and its installer folder, the temporary folder, and the player's desktop and
// application-entry folders (those that exist). A path that reaches one of them through a link,
// "..", a bind mount or another letter case reaches the same identity.
std::vector<TFileId> ProtectedFolders();
// Deletes a folder with everything below it, whatever the entries are named and whether they are
// read-only. A link is deleted as a link and never entered; a protected folder (and so every folder
// holding it) is neither entered nor deleted, nor is a folder mounted inside the tree. True when
// everything went; false when anything stayed (also what the system refused to delete).
bool DeleteFolderTree(std::string_view folder);
// Copies sourceFolder into targetBase + relative: the sub-folders first (created, then copied
// recursively), then the regular files, replacing older copies and made writable for the user
// (the other permission bits stay, so programs stay executable). Links are neither copied nor
// followed; failures are ignored.
void CopyFolderTree(std::string_view targetBase, std::string_view sourceFolder, std::string_view relative);
// Removes one of the product's folders: a link standing there goes as a link; a folder goes with
// DeleteFolderTree. True when neither a folder nor a link stands there any more.
bool RemoveProductFolder(std::string_view folder);

// The game start's clean-up of the installer copy named by "TempPath": the copy goes when the
// value names the user's own folder (or a link) called "qinst_t" that is none of the protected
// folders (the installation medium's installer folder among them, however the value reaches it);
// any other non-empty value deletes nothing. A non-empty value is deleted either way, an empty one
// is kept. Failures are ignored.
void RemoveInstallerCopy();

}  // namespace vdmq::setup
