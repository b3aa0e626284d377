// Directory listings over the runtime's directory search: one level with a name mask, the complete
// tree, the extension-filtered listing, directory sizes and the emptiness test. Every entry keeps its
// attribute word in the list's object slot, where the copy and delete routines read it back.
#include <utility>
#include <vector>

#include "files/Paths.h"
#include "platform/Files.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

constexpr std::u16string_view kEveryName = u"*.*";

// Calls visit for every entry the search finds; the search is closed on every way out (the record owns it).
template <class Visit>
void ForEachEntry(const std::u16string& pattern, std::uint32_t mask, Visit visit) {
  TSearchRec found;
  if (FindFirst(pattern, mask, found) != 0) return;
  do {
    visit(found);
  } while (FindNext(found) == 0);
  FindClose(found);
}

std::uint32_t AttributesOf(const TSearchRec& found) { return static_cast<std::uint32_t>(found.Attr); }

// A link (symbolic link, junction) to a directory is listed but never entered: it may lead back into
// its own tree, or out of it.
bool IsDirectoryToEnter(std::uint32_t attributes) {
  return (attributes & faDirectory) != 0 && (attributes & faSymLink) == 0;
}

std::u16string Delimiter() { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }

std::u16string UpperExtension(const std::u16string& name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : UpperCase(std::u16string_view(name).substr(dot));
}

// One level of a directory in a single search: the files that the caller's mask admits (the mask less
// the directory bit) go to onFile in the order found, the subdirectories that the mask 0x10 admits
// (neither hidden nor system) to onDirectory afterwards, in the order found. The same as searching
// twice, once for files and once with 0x10 for directories, at half the cost.
template <class OnFile, class OnDirectory>
void ListLevel(const std::u16string& pattern, std::uint32_t mask, OnFile onFile, OnDirectory onDirectory) {
  std::vector<std::pair<std::u16string, std::uint32_t>> directories;
  ForEachEntry(pattern, mask | faDirectory, [&](TSearchRec& found) {
    const std::uint32_t attributes = AttributesOf(found);
    if ((attributes & faDirectory) == 0) {
      onFile(found);
    } else if ((attributes & (faHidden | faSysFile | faVolumeID)) == 0) {
      directories.emplace_back(std::move(found.Name), attributes);
    }
  });
  for (const auto& [name, attributes] : directories) onDirectory(name, attributes);
}

// The recursive walk behind FRFindCompleteDirList; prefix ends in the delimiter.
std::int64_t ListTree(const std::u16string& prefix, TStringList& list, std::uint32_t mask, bool includeDirectories,
                      const std::u16string& delimiter) {
  std::int64_t total = 0;
  ListLevel(
      prefix + std::u16string(kEveryName), mask,
      [&](const TSearchRec& found) {
        list.Add(prefix + found.Name, AttributesOf(found));
        total += found.Size;
      },
      [&](const std::u16string& name, std::uint32_t attributes) {
        const std::u16string path = prefix + name + delimiter;
        if ((attributes & mask) != 0 && includeDirectories) list.Add(path, attributes);
        if (IsDirectoryToEnter(attributes)) total += ListTree(path, list, mask, includeDirectories, delimiter);
      });
  return total;
}

}  // namespace

void FRFindSubDirListWMask(const std::u16string& directory, const std::u16string& mask, TStringList& list,
                           std::int32_t attributes, bool fullPaths) {
  const std::u16string folder = files::IncludeTrailingDelimiter(directory);
  const std::u16string pattern = folder + (mask.empty() ? std::u16string(kEveryName) : mask);
  list.Clear();
  const std::u16string prefix = fullPaths ? folder : std::u16string();
  ForEachEntry(pattern, static_cast<std::uint32_t>(attributes),
               [&](const TSearchRec& found) { list.Add(prefix + found.Name, AttributesOf(found)); });
}

void FRFindSubDirList(const std::u16string& directory, TStringList& list, std::int32_t attributes, bool fullPaths) {
  FRFindSubDirListWMask(directory, u"", list, attributes, fullPaths);
}

std::int64_t FRFindCompleteDirList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                                   bool includeDirectories) {
  return ListTree(files::IncludeTrailingDelimiter(directory), list, static_cast<std::uint32_t>(attributes),
                  includeDirectories, Delimiter());
}

void FRGetFilteredList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                       const std::u16string& extensionFilter, bool recurse) {
  const std::u16string folder = files::IncludeTrailingDelimiter(directory);
  const std::u16string prefix = recurse ? folder : std::u16string();
  const std::u16string pattern = folder + std::u16string(kEveryName);
  const std::u16string filter = UpperCase(extensionFilter) + u"|";
  const bool everything = filter.find(u"|*.*|") != std::u16string::npos;
  const auto matches = [&](const std::u16string& name) {
    if (everything) return true;
    const std::u16string extension = UpperExtension(name);
    return !extension.empty() && filter.find(extension) != std::u16string::npos;
  };
  const std::u16string delimiter = Delimiter();
  ListLevel(
      pattern, static_cast<std::uint32_t>(attributes),
      [&](const TSearchRec& found) {
        if (matches(found.Name)) list.Add(prefix + found.Name, AttributesOf(found));
      },
      [&](const std::u16string& name, std::uint32_t entryAttributes) {
        if (matches(name)) list.Add(prefix + name + delimiter, entryAttributes);
        if (recurse && IsDirectoryToEnter(entryAttributes))
          FRFindCompleteDirList(prefix + name, list, attributes, true);
      });
}

std::int32_t FRGetDirFilesSize(const std::u16string& directory, bool wholeTree, std::int32_t attributes) {
  const std::int32_t filesOnly = static_cast<std::int32_t>(static_cast<std::uint32_t>(attributes) & ~faDirectory);
  TStringList files;
  if (wholeTree) {
    FRFindCompleteDirList(directory, files, filesOnly, false);
  } else {
    FRFindSubDirList(directory, files, filesOnly, true);
  }
  std::uint32_t total = 0;  // wraps as the signed 32-bit sum does
  for (int i = 0; i < files.Count(); ++i) total += static_cast<std::uint32_t>(FRGetFileSize(files[i]));
  return static_cast<std::int32_t>(total);
}

std::int64_t FRGetDirFilesSize64(const std::u16string& directory, bool wholeTree, std::int32_t attributes) {
  const std::int32_t filesOnly = static_cast<std::int32_t>(static_cast<std::uint32_t>(attributes) & ~faDirectory);
  TStringList files;
  if (wholeTree) return FRFindCompleteDirList(directory, files, filesOnly, false);
  FRFindSubDirList(directory, files, filesOnly, true);
  std::int64_t total = 0;
  for (int i = 0; i < files.Count(); ++i) total += FRGetFileSize64(files[i]);
  return total;
}

bool FRDirIsEmpty(const std::u16string& directory, std::int32_t attributes) {
  TSearchRec found;
  const bool anything = FindFirst(files::IncludeTrailingDelimiter(directory) + std::u16string(kEveryName),
                                  static_cast<std::uint32_t>(attributes), found) == 0;
  FindClose(found);
  return !anything;
}

}  // namespace vorta::FileRoutines
