// A tree of real files and folders in a private temporary folder, described with "/" between levels
// and reached with the platform's delimiter; and the listings' entries read back relative to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "vorta/StringList.h"

namespace vorta::test {

class FileTree {
 public:
  // The tree's root, without a trailing delimiter, and with one.
  std::u16string Root() const;
  std::u16string Prefix() const;
  // The full path of a relative one ("a/b.txt"); a trailing "/" stays as a trailing delimiter.
  std::u16string Path(const std::string& relative) const;
  // Makes a file of that size (sparse) or a folder, with the folders above it.
  std::u16string File(const std::string& relative, std::uint64_t size = 1) const;
  std::u16string Folder(const std::string& relative) const;
  // Sets DOS attributes through the platform (on Linux kept in an extended attribute); false on failure.
  bool SetAttributes(const std::string& relative, std::uint32_t attributes) const;

  // A listing's entries in its order, relative to the root when they start with it, "/" between levels.
  std::vector<std::string> Relative(const TStringList& list) const;
  // The same, sorted: for the listings whose order is the platform's.
  std::vector<std::string> SortedRelative(const TStringList& list) const;
  // The attribute word that the listing keeps for the entry of that relative name (or 0xFFFFFFFF).
  std::uint32_t AttributesIn(const TStringList& list, const std::string& relative) const;

  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace vorta::test
