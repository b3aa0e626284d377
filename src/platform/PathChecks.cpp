// The path check in front of each facility's OS implementation (PathChecks.h). Every call of a facility
// is written out here, so that a call added to a facility cannot pass unchecked: the layer does not
// build until it says whether the call takes a path.
#include "platform/PathChecks.h"

#include <string_view>
#include <utility>

#include "platform/AccessControl.h"
#include "platform/Disks.h"
#include "platform/Files.h"
#include "platform/Library.h"
#include "platform/Programs.h"
#include "platform/Restart.h"
#include "platform/Shares.h"
#include "platform/ShellLink.h"
#include "platform/System.h"
#include "platform/UserInterface.h"
#include "platform/VersionInfo.h"
#include "vorta/Exceptions.h"

namespace vorta::platform {
namespace {

// A U+0000 at any position counts, the last one included, while an empty path holds none and
// passes. The narrow overload serves the share record whose path is kept in 8-bit text.
bool HoldsNul(std::u16string_view text) { return text.find(u'\0') != std::u16string_view::npos; }
bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Leaves the invalid-name error as the system's last error, where the OS implementations leave theirs,
// and answers it.
std::uint32_t Refuse() {
  // The code goes to the last error first and is then answered. A caller that returns a status and
  // a caller that throws with the code therefore both report the same number the last error holds.
  const std::uint32_t code = InvalidNameError();
  SystemErrors::Default().SetLastError(code);
  return code;
}

// True when no path holds U+0000; otherwise false, with the invalid-name error as the last error.
template <class... Paths>
bool Valid(const Paths&... paths) {
  // The fold stops at the first path holding U+0000, so later paths are not scanned. With one
  // argument it is just HoldsNul of that path. The code Refuse answers is dropped, because
  // bool-style callers report only through the last error.
  if (!(HoldsNul(paths) || ...)) return true;
  Refuse();
  return false;
}

// Each call that takes a path is checked here and then forwarded. Calls without one pass straight
// through, and the layer keeps no state besides the owned implementation.
class CheckedFileSystem final : public FileSystem {
 public:
  // Every member dereferences system_ without a test, so the implementation handed in must not be
  // null.
  explicit CheckedFileSystem(std::unique_ptr<FileSystem> system) : system_(std::move(system)) {}

  // Neither question carries a path, so nothing is checked.
  char16_t PathDelimiter() override { return system_->PathDelimiter(); }
  bool HasDrives() override { return system_->HasDrives(); }

  // This call fails by exception rather than by value, so a refused name throws EFOpenError with
  // the name and the code. Refuse runs as the exception is built, so the last error is already set
  // when it is thrown.
  std::string ReadWholeFile(const std::u16string& fileName) override {
    if (HoldsNul(fileName)) throw EFOpenError(fileName, Refuse());
    return system_->ReadWholeFile(fileName);
  }
  // Writing may create the file, so a refusal throws the create error rather than the open error.
  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    if (HoldsNul(fileName)) throw EFCreateError(fileName, Refuse());
    system_->WriteWholeFile(fileName, bytes);
  }
  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    // This call answers a code instead of a flag, so a refusal answers the invalid-name code
    // itself.
    return HoldsNul(fileName) ? Refuse() : system_->ProbeOpenForReading(fileName);
  }
  void WriteBlock(const std::u16string& fileName, const void* buffer, std::int64_t position,
                  std::size_t count) override {
    // This uses the same create error as WriteWholeFile, since the block is written to the named
    // file.
    if (HoldsNul(fileName)) throw EFCreateError(fileName, Refuse());
    system_->WriteBlock(fileName, buffer, position, count);
  }
  std::size_t ReadBlock(const std::u16string& fileName, void* buffer, std::int64_t position,
                        std::size_t count) override {
    // This uses the same open error as ReadWholeFile.
    if (HoldsNul(fileName)) throw EFOpenError(fileName, Refuse());
    return system_->ReadBlock(fileName, buffer, position, count);
  }
  // The wildcard too: cut, it would search for another name, or for the folder itself.
  std::unique_ptr<DirectorySearch> Search(const std::u16string& pattern) override {
    // A refused pattern gives nullptr, the same answer the search gives when it cannot start.
    return Valid(pattern) ? system_->Search(pattern) : nullptr;
  }
  std::unique_ptr<DirectorySearch> SearchWithoutTimes(const std::u16string& pattern) override {
    return Valid(pattern) ? system_->SearchWithoutTimes(pattern) : nullptr;
  }
  std::uint32_t QuerySystemFolder(SystemFolder which, std::uint32_t capacity, std::u16string& path) override {
    // The path here is only written back, never read, so there is nothing to check.
    return system_->QuerySystemFolder(which, capacity, path);
  }
  // The prefix is part of the name that is created.
  bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix, std::u16string& created) override {
    // Both names are checked before the call, and the && stops there, so a refused one never
    // reaches the system. The created argument is left as the caller passed it.
    return Valid(folder, prefix) && system_->CreateUniqueFile(folder, prefix, created);
  }
  bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
    // On refusal the attributes and the size keep whatever values the caller gave them, so they
    // must not be read after false.
    return Valid(path) && system_->GetAttributesAndSize(path, attributes, size);
  }
  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
    return Valid(path) && system_->SetAttributes(path, attributes);
  }
  bool OpenedFileSize(const std::u16string& fileName, std::uint64_t& size) override {
    return Valid(fileName) && system_->OpenedFileSize(fileName, size);
  }
  // As the system answers a root it cannot find.
  DriveType DriveTypeOf(const std::u16string& path) override {
    return Valid(path) ? system_->DriveTypeOf(path) : DriveType::NoRootDir;
  }
  bool CreateFolder(const std::u16string& path) override { return Valid(path) && system_->CreateFolder(path); }
  bool SetTimes(const std::u16string& path, const LocalTime& creation, const LocalTime& lastAccess,
                const LocalTime& lastWrite) override {
    return Valid(path) && system_->SetTimes(path, creation, lastAccess, lastWrite);
  }
  EntryKind KindOf(const std::u16string& path) override {
    // A refused path answers Missing, the same as a path that does not exist.
    return Valid(path) ? system_->KindOf(path) : EntryKind::Missing;
  }
  bool CopyWholeFile(const std::u16string& source, const std::u16string& target, bool failIfExists,
                     std::uint32_t attributes) override {
    // Source and target are both checked, because either one cut short would copy from or onto a
    // different file.
    return Valid(source, target) && system_->CopyWholeFile(source, target, failIfExists, attributes);
  }
  bool CopyLink(const std::u16string& source, const std::u16string& target) override {
    return Valid(source, target) && system_->CopyLink(source, target);
  }
  bool RemoveFile(const std::u16string& path) override { return Valid(path) && system_->RemoveFile(path); }
  bool RemoveLink(const std::u16string& path) override { return Valid(path) && system_->RemoveLink(path); }
  bool RemoveFolder(const std::u16string& path) override { return Valid(path) && system_->RemoveFolder(path); }
  TreeRemoval RemoveTree(const std::u16string& folder, std::u16string& failed) override {
    // On refusal the folder itself is named as the entry that failed, so the caller can report it
    // the same way as a folder the system could not remove.
    if (Valid(folder)) return system_->RemoveTree(folder, failed);
    failed = folder;
    return TreeRemoval::FolderFailed;
  }
  bool MoveReplacing(const std::u16string& source, const std::u16string& target) override {
    return Valid(source, target) && system_->MoveReplacing(source, target);
  }
  bool RenameNotReplacing(const std::u16string& source, const std::u16string& target) override {
    return Valid(source, target) && system_->RenameNotReplacing(source, target);
  }
  bool SameFile(const std::u16string& first, const std::u16string& second) override {
    return Valid(first, second) && system_->SameFile(first, second);
  }
  Replacement ReplaceUnlessInUse(const std::u16string& source, const std::u16string& target) override {
    // Failed is the only refusal answer; none of the other Replacement values can come back for a
    // name holding U+0000.
    return Valid(source, target) ? system_->ReplaceUnlessInUse(source, target) : Replacement::Failed;
  }
  std::uint32_t ShortPathName(const std::u16string& path, std::uint32_t capacity, std::u16string& shortPath) override {
    // 0 is a length of zero characters, and shortPath is left untouched.
    return Valid(path) ? system_->ShortPathName(path, capacity, shortPath) : 0;
  }

 private:
  std::unique_ptr<FileSystem> system_;
};

// Only Read takes a file name. The query calls work on the block already read, and their subBlock
// is a key path inside it, not a file.
class CheckedVersionInfo final : public VersionInfo {
 public:
  explicit CheckedVersionInfo(std::unique_ptr<VersionInfo> system) : system_(std::move(system)) {}
  bool Read(const std::u16string& fileName, std::string& block) override {
    return Valid(fileName) && system_->Read(fileName, block);
  }
  bool QueryBytes(const std::string& block, const std::u16string& subBlock, std::string& value) override {
    // Both queries pass through unchecked, since block and subBlock are data, not a place on disk.
    return system_->QueryBytes(block, subBlock, value);
  }
  bool QueryText(const std::string& block, const std::u16string& subBlock, std::u16string& text) override {
    return system_->QueryText(block, subBlock, text);
  }
  std::u16string LanguageName(std::uint32_t language) override { return system_->LanguageName(language); }

 private:
  std::unique_ptr<VersionInfo> system_;
};

class CheckedDisks final : public Disks {
 public:
  explicit CheckedDisks(std::unique_ptr<Disks> system) : system_(std::move(system)) {}
  // Both calls name a location on a disk, so each is checked before it is forwarded.
  bool Space(const std::u16string& where, DiskSpace& space) override {
    return Valid(where) && system_->Space(where, space);
  }
  bool Volume(const std::u16string& root, std::u16string& label, std::u16string& fileSystem) override {
    return Valid(root) && system_->Volume(root, label, fileSystem);
  }

 private:
  std::unique_ptr<Disks> system_;
};

class CheckedShellLinks final : public ShellLinks {
 public:
  explicit CheckedShellLinks(std::unique_ptr<ShellLinks> system) : system_(std::move(system)) {}
  // Nothing at all is done, as when the link object cannot be made; the arguments are no path.
  void SaveShortcut(const ShortcutRequest& request) override {
    // The four path fields are checked in order, and the first one holding U+0000 ends the test.
    // SaveShortcut returns nothing, so the caller learns of a refusal only from the last error.
    if (Valid(request.linkFile, request.folder, request.target, request.workingDirectory)) {
      system_->SaveShortcut(request);
    }
  }
  bool FileExists(const std::u16string& path) override { return Valid(path) && system_->FileExists(path); }

 private:
  std::unique_ptr<ShellLinks> system_;
};

class CheckedSecurityLibrary final : public SecurityLibrary {
 public:
  explicit CheckedSecurityLibrary(std::unique_ptr<SecurityLibrary> system) : system_(std::move(system)) {}
  // The account is a name, not a path, so it is forwarded unchecked. Only the object names given
  // to the DACL calls are checked.
  bool LookupAccount(const std::u16string& account, std::vector<std::uint8_t>& sid) override {
    return system_->LookupAccount(account, sid);
  }
  bool ReadDacl(SecuredObject kind, const std::u16string& name, ObjectDacl& dacl) override {
    return Valid(name) && system_->ReadDacl(kind, name, dacl);
  }
  bool WriteDacl(SecuredObject kind, const std::u16string& name, const std::vector<std::uint8_t>& acl,
                 std::uint16_t controlOfInterest, std::uint16_t controlToSet) override {
    return Valid(name) && system_->WriteDacl(kind, name, acl, controlOfInterest, controlToSet);
  }

 private:
  std::unique_ptr<SecurityLibrary> system_;
};

class CheckedAccessControl final : public AccessControl {
 public:
  explicit CheckedAccessControl(std::unique_ptr<AccessControl> system) : system_(std::move(system)) {}
  std::unique_ptr<SecurityLibrary> Load() override {
    // The library that comes back is wrapped so its DACL calls are checked too. A null stays null,
    // because wrapping it would leave a layer that dereferences nothing.
    std::unique_ptr<SecurityLibrary> library = system_->Load();
    if (!library) return nullptr;
    return std::make_unique<CheckedSecurityLibrary>(std::move(library));
  }

 private:
  std::unique_ptr<AccessControl> system_;
};

class CheckedLibraryLoader final : public LibraryLoader {
 public:
  explicit CheckedLibraryLoader(std::unique_ptr<LibraryLoader> system) : system_(std::move(system)) {}
  ModuleHandle Load(const std::u16string& fileName) override {
    // A refused file gives handle 0, the same as a load that fails.
    return Valid(fileName) ? system_->Load(fileName) : 0;
  }
  void* Lookup(ModuleHandle module, const std::string& entryName) override {
    // An entry name and a handle are no paths, so Lookup and Free pass through.
    return system_->Lookup(module, entryName);
  }
  void Free(ModuleHandle module) override { system_->Free(module); }

 private:
  std::unique_ptr<LibraryLoader> system_;
};

class CheckedPrograms final : public Programs {
 public:
  explicit CheckedPrograms(std::unique_ptr<Programs> system) : system_(std::move(system)) {}
  // 0 is one of the shell's failures (32 or less); the parameters are no path.
  std::uintptr_t ShellOpen(const std::u16string& file, const std::u16string& parameters,
                           const std::u16string& folder) override {
    // Only the file and the working folder are checked. Parameters holding U+0000 still reach the
    // system.
    return Valid(file, folder) ? system_->ShellOpen(file, parameters, folder) : 0;
  }
  // The command line names the program: cut, it could start another one.
  bool StartProcess(const std::u16string& commandLine, std::uint32_t idleWait) override {
    return Valid(commandLine) && system_->StartProcess(commandLine, idleWait);
  }

 private:
  std::unique_ptr<Programs> system_;
};

class CheckedSystemRestart final : public SystemRestart {
 public:
  explicit CheckedSystemRestart(std::unique_ptr<SystemRestart> system) : system_(std::move(system)) {}
  bool MoveAtRestart(const std::u16string& source, const std::u16string* target, std::uint32_t flags) override {
    // The target is optional. A null target is forwarded as null and passes the check, while a
    // present one must be valid: source "a" with target "b\0c" is refused before the system is
    // asked.
    return Valid(source) && (!target || Valid(*target)) && system_->MoveAtRestart(source, target, flags);
  }
  // The token, privilege and shutdown calls take no path and pass through.
  std::u16string OwnRestartFile() override { return system_->OwnRestartFile(); }
  bool OpenProcessToken(std::uint32_t access, std::uintptr_t& token) override {
    return system_->OpenProcessToken(access, token);
  }
  bool LookupPrivilege(const std::u16string& name, std::uint64_t& luid) override {
    return system_->LookupPrivilege(name, luid);
  }
  bool AdjustTokenPrivilege(std::uintptr_t token, std::uint64_t luid, std::uint32_t attributes) override {
    return system_->AdjustTokenPrivilege(token, luid, attributes);
  }
  void CloseToken(std::uintptr_t token) override { system_->CloseToken(token); }
  bool InitiateShutdown(const std::u16string& message, std::uint32_t timeout, bool forceAppsClosed,
                        bool rebootAfterShutdown) override {
    return system_->InitiateShutdown(message, timeout, forceAppsClosed, rebootAfterShutdown);
  }
  bool RequestExitWindows(std::uint32_t flags, std::uint32_t reserved) override {
    return system_->RequestExitWindows(flags, reserved);
  }

 private:
  std::unique_ptr<SystemRestart> system_;
};

// The shared folder's path; the share's name and remark are no path.
class CheckedShareLibrary final : public ShareLibrary {
 public:
  explicit CheckedShareLibrary(std::unique_ptr<ShareLibrary> system) : system_(std::move(system)) {}
  bool Has(ShareEntry entry) override { return system_->Has(entry); }
  // A share name is not a path, so both DeleteShare overloads pass through unchecked.
  std::uint32_t DeleteShare(const std::u16string& netName) override { return system_->DeleteShare(netName); }
  std::uint32_t AddShare(const ShareRecord502& record) override {
    // Only the record's path is checked, not its other fields. A refusal answers the invalid-name
    // code as the call's status, since AddShare reports failure by status rather than by flag.
    return HoldsNul(record.path) ? Refuse() : system_->AddShare(record);
  }
  std::uint32_t DeleteShare(const std::string& netName) override { return system_->DeleteShare(netName); }
  std::uint32_t AddShare(const ShareRecord50& record) override {
    return HoldsNul(record.path) ? Refuse() : system_->AddShare(record);
  }
  // The size query and the path query only read a share's path back, so nothing is checked.
  std::uint32_t ShareInfoSize(const std::string& server, const std::string& netName, std::uint16_t& needed) override {
    return system_->ShareInfoSize(server, netName, needed);
  }
  std::uint32_t SharePath(const std::string& server, const std::string& netName, std::uint16_t bufferSize,
                          std::string& path) override {
    return system_->SharePath(server, netName, bufferSize, path);
  }

 private:
  std::unique_ptr<ShareLibrary> system_;
};

class CheckedShareService final : public ShareService {
 public:
  explicit CheckedShareService(std::unique_ptr<ShareService> system) : system_(std::move(system)) {}
  std::unique_ptr<ShareLibrary> Load(ShareFamily family) override {
    // This wraps the loaded share library the same way Load in CheckedAccessControl wraps the
    // security library, and a null passes through as null.
    std::unique_ptr<ShareLibrary> library = system_->Load(family);
    if (!library) return nullptr;
    return std::make_unique<CheckedShareLibrary>(std::move(library));
  }
  bool ComputerName(std::u16string& name) override { return system_->ComputerName(name); }

 private:
  std::unique_ptr<ShareService> system_;
};

class CheckedUserInterface final : public UserInterface {
 public:
  explicit CheckedUserInterface(std::unique_ptr<UserInterface> system) : system_(std::move(system)) {}
  int ShowMessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& caption,
                     std::uint32_t flags) override {
    // Message, cursor, title and form calls carry no path and pass through.
    return system_->ShowMessageBox(owner, text, caption, flags);
  }
  void SetCursor(ScreenCursor cursor) override { system_->SetCursor(cursor); }
  std::u16string ApplicationTitle() override { return system_->ApplicationTitle(); }
  WindowHandle MainWindow() override { return system_->MainWindow(); }
  void ShowMessage(const std::u16string& text) override { system_->ShowMessage(text); }
  void ErrorDialog(const std::u16string& text) override { system_->ErrorDialog(text); }
  ModalResult ShowModalForm(FormDescription& form) override { return system_->ShowModalForm(form); }
  // The dialog still opens: the user chooses the folder, these only say where it starts.
  bool SelectFolder(const std::u16string& caption, const std::u16string& root, const std::u16string& preselect,
                    std::u16string& chosen) override {
    // Unlike the other checks, nothing is refused here and no last error is set. The bad root or
    // preselected folder is replaced by an empty string, and the caption is passed as given.
    return system_->SelectFolder(caption, HoldsNul(root) ? std::u16string() : root,
                                 HoldsNul(preselect) ? std::u16string() : preselect, chosen);
  }

 private:
  std::unique_ptr<UserInterface> system_;
};

}  // namespace

// Each overload takes ownership of the implementation and hands back the layer in its place.
// SecurityLibrary and ShareLibrary have no overload of their own, because they are wrapped when
// the checked AccessControl or ShareService loads them.
std::unique_ptr<FileSystem> CheckingPaths(std::unique_ptr<FileSystem> system) {
  return std::make_unique<CheckedFileSystem>(std::move(system));
}
std::unique_ptr<VersionInfo> CheckingPaths(std::unique_ptr<VersionInfo> system) {
  return std::make_unique<CheckedVersionInfo>(std::move(system));
}
std::unique_ptr<Disks> CheckingPaths(std::unique_ptr<Disks> system) {
  return std::make_unique<CheckedDisks>(std::move(system));
}
std::unique_ptr<ShellLinks> CheckingPaths(std::unique_ptr<ShellLinks> system) {
  return std::make_unique<CheckedShellLinks>(std::move(system));
}
std::unique_ptr<AccessControl> CheckingPaths(std::unique_ptr<AccessControl> system) {
  return std::make_unique<CheckedAccessControl>(std::move(system));
}
std::unique_ptr<LibraryLoader> CheckingPaths(std::unique_ptr<LibraryLoader> system) {
  return std::make_unique<CheckedLibraryLoader>(std::move(system));
}
std::unique_ptr<Programs> CheckingPaths(std::unique_ptr<Programs> system) {
  return std::make_unique<CheckedPrograms>(std::move(system));
}
std::unique_ptr<SystemRestart> CheckingPaths(std::unique_ptr<SystemRestart> system) {
  return std::make_unique<CheckedSystemRestart>(std::move(system));
}
std::unique_ptr<ShareService> CheckingPaths(std::unique_ptr<ShareService> system) {
  return std::make_unique<CheckedShareService>(std::move(system));
}
std::unique_ptr<UserInterface> CheckingPaths(std::unique_ptr<UserInterface> system) {
  return std::make_unique<CheckedUserInterface>(std::move(system));
}

}  // namespace vorta::platform
