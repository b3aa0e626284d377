// Reading a whole folder tree for the listings, several folders at once, with the entries handed on in
// the one order that a folder-by-folder walk gives: a folder's files as found, then each subfolder as
// found, each followed at once by its own tree. Helper threads read the folders ahead of the walk, the
// next ones it needs first; the calling thread hands the entries on and reads a folder itself whenever
// no helper has taken it yet, so it never waits for work that nobody does. The visitor runs on the
// calling thread only; the helpers read with the caller's access (its impersonation token on Windows)
// and have ended when the walk returns. FRSetTreeReaders sets how many there may be, none included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorta::files {

// One level of a folder in a single search: the files that the mask admits (the mask less the
// directory bit), in the order found, and the subfolders that the mask 0x10 admits (neither hidden
// nor system), in the order found. The names are kept one after another in one text.
struct FolderLevel {
  struct Entry {
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
  };
  std::u16string names;
  std::vector<Entry> files;
  std::vector<Entry> folders;

  std::u16string_view Name(const Entry& entry) const { return std::u16string_view(names).substr(entry.nameStart, entry.nameLength); }
};

// pattern: the folder's path with a name mask ("...\*.*").
FolderLevel ReadFolderLevel(const std::u16string& pattern, std::uint32_t mask);

// A link (symbolic link, junction) to a folder is listed but never entered: it may lead back into its
// own tree, or out of it.
bool IsFolderToEnter(std::uint32_t attributes);

struct TreeVisitor {
  // prefix: the folder's path ending in the delimiter.
  std::function<void(const std::u16string& prefix, std::u16string_view name, const FolderLevel::Entry& file)> file;
  // Called for every subfolder, before its own tree (when it is entered) is handed on.
  std::function<void(const std::u16string& prefix, std::u16string_view name, const FolderLevel::Entry& folder)> folder;
};

// Walks the tree below prefix (a folder path ending in the delimiter) in the listings' order. An
// exception raised while reading or by the visitor ends the walk (helpers stopped) and is passed on.
void WalkTree(const std::u16string& prefix, std::uint32_t mask, const TreeVisitor& visitor);

}  // namespace vorta::files
