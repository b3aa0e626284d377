// The restart file for one test: off Windows the library's own, pointed into a private folder; on
// Windows the Windows folder's "wininit.ini", whose content (if any) is put back afterwards. And the
// version fakes that choose the family: the 9x family cannot be had under Wine otherwise.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/System.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "vorta/FileRoutines.h"

namespace vorta::test {

class RestartFile {
 public:
  RestartFile()
      : own_("VORTA_RESTART_FILE", (dir_.Path() / "restart.ini").string()),
        name_(FileRoutines::FRRestartFileName()) {
    if (std::filesystem::exists(Path())) {
      saved_ = Read();
      std::filesystem::permissions(Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
      std::filesystem::remove(Path());
    }
  }
  ~RestartFile() {
    std::error_code ignored;
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove(Path(), ignored);
    if (saved_) Write(*saved_);
  }
  RestartFile(const RestartFile&) = delete;
  RestartFile& operator=(const RestartFile&) = delete;

  const std::u16string& Name() const { return name_; }
  std::filesystem::path Path() const { return std::filesystem::path(name_); }
  bool Exists() const { return std::filesystem::exists(Path()); }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& bytes) const {
    std::filesystem::create_directories(Path().parent_path());
    std::ofstream(Path(), std::ios::binary) << bytes;
  }

 private:
  TempDir dir_;
  ScopedEnvironment own_;
  std::u16string name_;
  std::optional<std::string> saved_;
};

// A system that reports the version a test asks for.
class ReportedVersion final : public platform::VersionQuery {
 public:
  ReportedVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
    version_.platformId = platformId;
    version_.major = major;
    version_.minor = minor;
  }
  bool Query(platform::OsVersion& version) override {
    version = version_;
    return true;
  }

 private:
  platform::OsVersion version_;
};

}  // namespace vorta::test
