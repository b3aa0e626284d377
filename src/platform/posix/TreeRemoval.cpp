// Removing a folder tree relative to each open folder, as rm -rf does: every name is looked up in the
// folder already open, never along the whole path again, and an entry's kind comes from the folder's
// reading (d_type), so that a file costs one unlinkat. Only a deletion that fails, or a file system
// that gives no kinds, makes the walk look at an entry. Links are never followed: a folder is opened
// with O_NOFOLLOW, so one swapped for a link meanwhile is removed as the link it has become.
#include "platform/posix/TreeRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/posix/Handles.h"
#include "platform/posix/NativePath.h"

namespace vorta::platform {
namespace {

using TreeRemoval = FileSystem::TreeRemoval;

// A deep tree would hold one open folder per level: beyond this many the shallowest ones are let go,
// and opened again through ".." of the folder below when the walk comes back up to them (checked to
// be the same folder, so that a folder moved meanwhile is never emptied in its new place).
constexpr std::size_t kMostOpenFolders = 64;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Folder {
  struct Entry {
    std::size_t name = 0;  // where its name starts in names
    unsigned char type = DT_UNKNOWN;
  };
  UniqueFd fd;
  dev_t device = 0;  // recorded when the folder is let go
  ino_t inode = 0;
  std::string names;  // the entries' names, each ending in '\0'
  std::vector<Entry> entries;
  std::size_t next = 0;
  std::size_t pathLength = 0;  // the length of this folder's path below the top folder
};

// Reads the whole folder before anything in it is deleted: a folder changed while it is being read
// may skip entries on some file systems. A read that fails keeps what was read; the folder then stays
// and says so when it cannot be removed. The buffer is the walk's own, not the calling thread's stack.
void ReadEntries(Folder& folder, std::vector<dirent64>& space) {
  char* buffer = reinterpret_cast<char*>(space.data());
  const std::size_t size = space.size() * sizeof(dirent64);
  for (;;) {
    const ssize_t n = getdents64(folder.fd.get(), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      folder.entries.push_back({folder.names.size(), entry->d_type});
      folder.names.append(name).push_back('\0');
    }
  }
}

class TreeRemover {
 public:
  TreeRemover(const std::u16string& folder, std::u16string& failed) : given_(folder), failed_(failed) {
    native_ = NativePath(folder);
    while (native_.size() > 1 && native_.back() == '/') native_.pop_back();
  }

  TreeRemoval Run() {
    Folder top;
    top.fd.reset(open(native_.c_str(), kFolderFlags));
    if (!top.fd) {
      if (errno == ENOENT) return TreeRemoval::Done;
      return RemoveTop();  // unreadable: removed only when empty
    }
    ReadEntries(top, buffer_);
    folders_.push_back(std::move(top));
    while (!folders_.empty()) {
      Folder& at = folders_.back();
      if (at.next == at.entries.size()) {
        const TreeRemoval result = Leave();
        if (result != TreeRemoval::Done || folders_.empty()) return result;
        continue;
      }
      const Folder::Entry entry = at.entries[at.next++];
      const char* name = at.names.data() + entry.name;
      unsigned char type = entry.type;
      if (type == DT_UNKNOWN) {
        struct stat st {};
        if (fstatat(at.fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno == ENOENT) continue;
        } else if (S_ISDIR(st.st_mode)) {
          type = DT_DIR;
        }
      }
      if (type != DT_DIR) {
        if (unlinkat(at.fd.get(), name, 0) == 0 || errno == ENOENT) continue;
        if (errno != EISDIR) return Fail(TreeRemoval::FileFailed, name);
        // It became a folder since the reading: emptied as one.
      }
      const TreeRemoval result = Enter(name);
      if (result != TreeRemoval::Done) return result;
    }
    return TreeRemoval::Done;
  }

 private:
  // Opens the subfolder of the current folder and reads it; an entry that is no folder (any more)
  // goes as what it is, and a folder that cannot be opened is removed only when it is empty.
  TreeRemoval Enter(const char* name) {
    Folder& parent = folders_.back();
    Folder child;
    child.fd.reset(openat(parent.fd.get(), name, kFolderFlags));
    if (!child.fd) {
      if (errno == ENOENT) return TreeRemoval::Done;
      if (errno == ENOTDIR || errno == ELOOP) {
        if (unlinkat(parent.fd.get(), name, 0) == 0 || errno == ENOENT) return TreeRemoval::Done;
        return Fail(TreeRemoval::FileFailed, name);
      }
      if (unlinkat(parent.fd.get(), name, AT_REMOVEDIR) == 0 || errno == ENOENT) return TreeRemoval::Done;
      return Fail(TreeRemoval::FolderFailed, name);
    }
    if (parent.pathLength > 0) path_ += '/';
    path_ += name;
    child.pathLength = path_.size();
    ReadEntries(child, buffer_);
    folders_.push_back(std::move(child));
    LetGoOfShallowFolders();
    return TreeRemoval::Done;
  }

  // The current folder is empty now (or holds what could not be read): removed from its parent.
  TreeRemoval Leave() {
    if (folders_.size() == 1) {
      folders_.clear();
      return RemoveTop();
    }
    Folder& child = folders_.back();
    Folder& parent = folders_[folders_.size() - 2];
    if (!parent.fd && !OpenAgain(parent, child)) return Fail(TreeRemoval::FolderFailed);
    const char* name = parent.names.data() + parent.entries[parent.next - 1].name;
    child.fd.reset();
    if (unlinkat(parent.fd.get(), name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
      return Fail(TreeRemoval::FolderFailed);
    }
    folders_.pop_back();
    path_.resize(folders_.back().pathLength);
    return TreeRemoval::Done;
  }

  void LetGoOfShallowFolders() {
    if (folders_.size() - released_ <= kMostOpenFolders) return;
    Folder& folder = folders_[released_];
    struct stat st {};
    if (fstat(folder.fd.get(), &st) != 0) return;  // kept open: it cannot be recognised again
    folder.device = st.st_dev;
    folder.inode = st.st_ino;
    folder.fd.reset();
    ++released_;
  }

  bool OpenAgain(Folder& parent, const Folder& child) {
    UniqueFd fd(openat(child.fd.get(), "..", kFolderFlags));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0) return false;
    if (st.st_dev != parent.device || st.st_ino != parent.inode) {
      errno = ESTALE;
      return false;
    }
    parent.fd = std::move(fd);
    released_ = folders_.size() - 2;
    return true;
  }

  TreeRemoval RemoveTop() {
    if (rmdir(native_.c_str()) == 0 || errno == ENOENT) return TreeRemoval::Done;
    failed_ = given_;
    return TreeRemoval::FolderFailed;
  }

  // The entry name of the current folder, or without a name the current folder itself, named below
  // the folder given; errno stays the failure's.
  TreeRemoval Fail(TreeRemoval result, const char* name = nullptr) {
    const KeepErrno keep;
    std::string below = path_;
    if (name) {
      if (!below.empty()) below += '/';
      below += name;
    }
    failed_ = given_;
    if (failed_.empty() || failed_.back() != u'/') failed_ += u'/';
    failed_ += PathFromNative(below);
    return result;
  }

  const std::u16string& given_;
  std::u16string& failed_;
  std::string native_;
  std::vector<Folder> folders_;
  std::vector<dirent64> buffer_ = std::vector<dirent64>(32768 / sizeof(dirent64));  // for the folders' reading
  std::size_t released_ = 0;  // the folders before this one have been let go
  std::string path_;          // the current folder's path below the top folder, as bytes
};

}  // namespace

FileSystem::TreeRemoval RemoveTreeInPlace(const std::u16string& folder, std::u16string& failed) {
  return TreeRemover(folder, failed).Run();
}

}  // namespace vorta::platform
