// The one check every path passes on its way to the system. The system reads a path up to its first
// zero, so one holding U+0000 would act on another file ("file\0anything" as "file"). Each facility that
// takes paths hands out its OS implementation from Default() behind one of these layers, which refuse such
// a path before any call as the system refuses an invalid name: InvalidNameError() as the last error and
// the call's failure (false, nullptr, 0, Missing, or its exception). A test's fake reaches no system.
#pragma once

#include <memory>

namespace vorta::platform {

class AccessControl;
class Disks;
class FileSystem;
class LibraryLoader;
class Programs;
class ShareService;
class ShellLinks;
class SystemRestart;
class UserInterface;
class VersionInfo;

std::unique_ptr<FileSystem> CheckingPaths(std::unique_ptr<FileSystem> system);
std::unique_ptr<VersionInfo> CheckingPaths(std::unique_ptr<VersionInfo> system);
std::unique_ptr<Disks> CheckingPaths(std::unique_ptr<Disks> system);
std::unique_ptr<ShellLinks> CheckingPaths(std::unique_ptr<ShellLinks> system);
// The security library it loads: the object's name (a path, or a share's name).
std::unique_ptr<AccessControl> CheckingPaths(std::unique_ptr<AccessControl> system);
std::unique_ptr<LibraryLoader> CheckingPaths(std::unique_ptr<LibraryLoader> system);
// The program or document, the working folder and the command line.
std::unique_ptr<Programs> CheckingPaths(std::unique_ptr<Programs> system);
std::unique_ptr<SystemRestart> CheckingPaths(std::unique_ptr<SystemRestart> system);
// The share library it loads: the shared folder's path; the call answers the invalid-name status.
std::unique_ptr<ShareService> CheckingPaths(std::unique_ptr<ShareService> system);
// The folder dialog: a root or a preselected folder holding U+0000 is none, as one the shell cannot find.
std::unique_ptr<UserInterface> CheckingPaths(std::unique_ptr<UserInterface> system);

}  // namespace vorta::platform
