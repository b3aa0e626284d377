// Directory listings over the runtime's directory search: one level with a name mask, the complete
// tree (read several folders at once, files/TreeReading.h), the extension-filtered listing, directory
// sizes and the emptiness test. Every entry keeps its attribute word in the list's object slot, where
// the copy and delete routines read it back.
#include <utility>
#include <vector>

#include "files/Paths.h"
#include "files/TreeReading.h"
#include "platform/Files.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vorta::FileRoutines {
namespace {

// The pattern a listing searches with when it is given no mask of its own; the filtered listing
// and the emptiness test always use it.
constexpr std::u16string_view kEveryName = u"*.*";

// Calls visit for every entry the search finds; the search is closed on every way out (the record owns it).
template <class Visit>
void ForEachEntry(const std::u16string& pattern, std::uint32_t mask, Visit visit) {
  // A non-zero answer from FindFirst means no match: visit is not called and the function returns
  // at once.
  TSearchRec found;
  if (FindFirst(pattern, mask, found) != 0) return;
  do {
    visit(found);
  } while (FindNext(found) == 0);
  FindClose(found);
}

std::uint32_t AttributesOf(const TSearchRec& found) { return static_cast<std::uint32_t>(found.Attr); }

// The platform's delimiter as a one-character string, appended to folder entries so they differ
// from file entries.
std::u16string Delimiter() { return {platform::Use<platform::FileSystem>().PathDelimiter()}; }

// The upper-cased extension including its dot, taken from the last dot of the name, or empty
// without one: "notes.Txt" gives ".TXT", "a.tar.gz" gives ".GZ".
std::u16string UpperExtension(const std::u16string& name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : UpperCase(std::u16string_view(name).substr(dot));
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

// Walks the whole tree and appends to list without clearing it. Each file is listed as prefix plus
// name, and its size goes into the 64-bit total that is returned. A folder is listed only when
// includeDirectories is set and its attributes share a bit with the mask, and then with a trailing
// delimiter.
std::int64_t FRFindCompleteDirList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                                   bool includeDirectories) {
  const auto mask = static_cast<std::uint32_t>(attributes);
  const std::u16string delimiter = Delimiter();
  std::int64_t total = 0;
  std::u16string path;
  // Rewrites the one shared path buffer on each call, so its result is only good until the next
  // join.
  const auto join = [&](const std::u16string& prefix, std::u16string_view name) -> std::u16string& {
    path.assign(prefix).append(name);
    return path;
  };
  files::TreeVisitor visitor;
  visitor.file = [&](const std::u16string& prefix, std::u16string_view name, const files::FolderLevel::Entry& file) {
    list.Add(join(prefix, name), file.attributes);
    total += file.size;
  };
  visitor.folder = [&](const std::u16string& prefix, std::u16string_view name,
                       const files::FolderLevel::Entry& folder) {
    if (includeDirectories && (folder.attributes & mask) != 0) list.Add(join(prefix, name) + delimiter, folder.attributes);
  };
  files::WalkTree(files::IncludeTrailingDelimiter(directory), mask, visitor);
  return total;
}

// Reads one level with *.* and keeps the names whose extension appears in the filter; folders are
// tested the same way and listed with a trailing delimiter. Names carry the folder prefix only
// when recurse is set. With recurse, each folder that IsFolderToEnter accepts has its whole tree
// appended through FRFindCompleteDirList, and those entries do not pass through the filter.
void FRGetFilteredList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                       const std::u16string& extensionFilter, bool recurse) {
  const std::u16string folder = files::IncludeTrailingDelimiter(directory);
  const std::u16string prefix = recurse ? folder : std::u16string();
  const std::u16string pattern = folder + std::u16string(kEveryName);
  // The filter is upper-cased and closed with a bar: ".txt|.log" becomes ".TXT|.LOG|", and the
  // name a.Log gives ".LOG", which is found in it.
  const std::u16string filter = UpperCase(extensionFilter) + u"|";
  const bool everything = filter.find(u"|*.*|") != std::u16string::npos;
  const auto matches = [&](const std::u16string& name) {
    if (everything) return true;
    const std::u16string extension = UpperExtension(name);
    return !extension.empty() && filter.find(extension) != std::u16string::npos;
  };
  const std::u16string delimiter = Delimiter();
  const files::FolderLevel level = files::ReadFolderLevel(pattern, static_cast<std::uint32_t>(attributes));
  for (const files::FolderLevel::Entry& file : level.files) {
    const std::u16string name(level.Name(file));
    if (matches(name)) list.Add(prefix + name, file.attributes);
  }
  for (const files::FolderLevel::Entry& subfolder : level.folders) {
    const std::u16string name(level.Name(subfolder));
    if (matches(name)) list.Add(prefix + name + delimiter, subfolder.attributes);
    if (recurse && files::IsFolderToEnter(subfolder.attributes))
      FRFindCompleteDirList(prefix + name, list, attributes, true);
  }
}

std::int32_t FRGetDirFilesSize(const std::u16string& directory, bool wholeTree, std::int32_t attributes) {
  // The directory bit is cleared from the mask so only files are listed; a one-level listing uses
  // full paths so each size can be looked up by path.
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
  // For the whole tree the walk's own size total is returned, with no size lookup per file.
  if (wholeTree) return FRFindCompleteDirList(directory, files, filesOnly, false);
  FRFindSubDirList(directory, files, filesOnly, true);
  std::int64_t total = 0;
  for (int i = 0; i < files.Count(); ++i) total += FRGetFileSize64(files[i]);
  return total;
}

// True when a *.* search under the given mask finds no entry at all; the search is closed whether
// or not it found one.
bool FRDirIsEmpty(const std::u16string& directory, std::int32_t attributes) {
  TSearchRec found;
  const bool anything = FindFirst(files::IncludeTrailingDelimiter(directory) + std::u16string(kEveryName),
                                  static_cast<std::uint32_t>(attributes), found) == 0;
  FindClose(found);
  return !anything;
}

}  // namespace vorta::FileRoutines
