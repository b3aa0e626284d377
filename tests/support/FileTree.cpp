// Real file trees for the directory tests.
#include "support/FileTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Files.h"
#include "vorta/Text.h"

namespace vorta::test {

namespace fs = std::filesystem;

namespace {
// Asked of the platform's file system on every call, so paths follow whichever delimiter it
// reports.
char16_t Delimiter() { return platform::Use<platform::FileSystem>().PathDelimiter(); }
}  // namespace

std::u16string FileTree::Root() const { return dir_.Path().u16string(); }

std::u16string FileTree::Prefix() const { return Root() + Delimiter(); }

std::u16string FileTree::Path(const std::string& relative) const {
  std::u16string path = FromUtf8(relative);
  // "a/b.txt" becomes a, delimiter, b.txt under the root; a trailing "/" becomes a trailing
  // delimiter.
  std::replace(path.begin(), path.end(), u'/', Delimiter());
  return Prefix() + path;
}

std::u16string FileTree::File(const std::string& relative, std::uint64_t size) const {
  const fs::path path(Path(relative));
  fs::create_directories(path.parent_path());
  // Creates an empty file, then resize_file extends it to size bytes; the parent folders are made
  // first so the open does not meet a missing folder.
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size);
  return path.u16string();
}

std::u16string FileTree::Folder(const std::string& relative) const {
  const std::u16string path = Path(relative);
  fs::create_directories(fs::path(path));
  return path;
}

bool FileTree::SetAttributes(const std::string& relative, std::uint32_t attributes) const {
  return platform::FileSystem::Default().SetAttributes(Path(relative), attributes);
}

std::vector<std::string> FileTree::Relative(const TStringList& list) const {
  std::vector<std::string> entries;
  const std::u16string prefix = Prefix();
  for (int i = 0; i < list.Count(); ++i) {
    std::u16string entry = list[i];
    // Entries outside the root are kept whole, but their delimiters still become "/".
    if (entry.starts_with(prefix)) entry.erase(0, prefix.size());
    std::replace(entry.begin(), entry.end(), Delimiter(), u'/');
    entries.push_back(ToUtf8(entry));
  }
  return entries;
}

std::vector<std::string> FileTree::SortedRelative(const TStringList& list) const {
  std::vector<std::string> entries = Relative(list);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::uint32_t FileTree::AttributesIn(const TStringList& list, const std::string& relative) const {
  const std::vector<std::string> entries = Relative(list);
  const auto found = std::find(entries.begin(), entries.end(), relative);
  // 0xFFFFFFFF marks a name the listing does not contain.
  if (found == entries.end()) return 0xFFFFFFFFu;
  // Relative keeps one entry per list item in the list's order, so the found position is also that
  // item's index in list.
  return static_cast<std::uint32_t>(list.Objects(static_cast<int>(found - entries.begin())));
}

}  // namespace vorta::test
