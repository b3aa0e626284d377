// A private temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace vorta::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of a file in the folder, as the library's UTF-16 text.
  std::u16string File(const std::u16string& name) const;
  // Writes raw bytes to a file in the folder and answers its path.
  std::u16string Write(const std::u16string& name, const std::string& bytes) const;
  std::string Read(const std::u16string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vorta::test
