// Fakes for the share tests: a share service that records every call in order and answers from its
// settings (the system's share service cannot create shares here), and a version query that reports
// a chosen Windows family or fails.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Shares.h"
#include "platform/System.h"
#include "vorta/Text.h"

namespace vorta::test {

class ReportedFamily final : public platform::VersionQuery {
 public:
  explicit ReportedFamily(std::uint32_t id) : platformId(id) {}
  bool Query(platform::OsVersion& version) override {
    if (fails) {
      platform::Use<platform::SystemErrors>().SetLastError(failure);
      return false;
    }
    version = platform::OsVersion{};
    version.platformId = platformId;
    return true;
  }
  std::uint32_t platformId;
  bool fails = false;
  std::uint32_t failure = 87;
};

class RecordingShareService final : public platform::ShareService {
 public:
  // Settings
  bool libraryMissing = false;
  std::set<platform::ShareEntry> missingEntries;
  bool computerNameFails = false;
  std::u16string computerName = u"PC1";
  std::uint32_t deleteStatus = 2310;  // NERR_NetNameNotFound: nothing to delete
  std::uint32_t addStatus = 0;
  // 9x lookups: share name (as the service gets it) -> folder
  std::map<std::string, std::string> folders;
  std::uint32_t pathStatus = 0;  // not 0: the second NetShareGetInfo call fails with it

  // What happened, one line per call: "load nt", "has NetShareAdd", "computer name", "delete DATA",
  // "add DATA", "info size \\PC1 DATA", "info path \\PC1 DATA 40", "free".
  std::vector<std::string> log;
  std::vector<platform::ShareRecord502> added502;
  std::vector<platform::ShareRecord50> added50;

  std::unique_ptr<platform::ShareLibrary> Load(platform::ShareFamily family) override {
    log.push_back(family == platform::ShareFamily::Nt ? "load nt" : "load 9x");
    if (libraryMissing) {
      platform::Use<platform::SystemErrors>().SetLastError(126);
      return nullptr;
    }
    return std::make_unique<Library>(*this);
  }
  bool ComputerName(std::u16string& name) override {
    log.push_back("computer name");
    if (computerNameFails) return false;
    name = computerName;
    return true;
  }

 private:
  class Library final : public platform::ShareLibrary {
   public:
    explicit Library(RecordingShareService& service) : s_(service) {}
    ~Library() override { s_.log.push_back("free"); }
    bool Has(platform::ShareEntry entry) override {
      static const char* const names[] = {"NetShareAdd", "NetShareDel", "NetShareGetInfo"};
      s_.log.push_back(std::string("has ") + names[static_cast<int>(entry)]);
      if (s_.missingEntries.count(entry)) {
        platform::Use<platform::SystemErrors>().SetLastError(127);
        return false;
      }
      return true;
    }
    std::uint32_t DeleteShare(const std::u16string& netName) override {
      s_.log.push_back("delete " + ToUtf8(netName));
      return s_.deleteStatus;
    }
    std::uint32_t AddShare(const platform::ShareRecord502& record) override {
      s_.log.push_back("add " + ToUtf8(record.netName));
      s_.added502.push_back(record);
      return s_.addStatus;
    }
    std::uint32_t DeleteShare(const std::string& netName) override {
      s_.log.push_back("delete " + ToUtf8(FromAnsi(netName)));
      return s_.deleteStatus;
    }
    std::uint32_t AddShare(const platform::ShareRecord50& record) override {
      s_.log.push_back("add " + ToUtf8(FromAnsi(record.netName)));
      s_.added50.push_back(record);
      return s_.addStatus;
    }
    std::uint32_t ShareInfoSize(const std::string& server, const std::string& netName,
                                std::uint16_t& needed) override {
      s_.log.push_back("info size " + server + " " + netName);
      const auto found = s_.folders.find(netName);
      if (found == s_.folders.end()) return 2310;
      needed = static_cast<std::uint16_t>(42 + found->second.size() + 1);
      return 2123;
    }
    std::uint32_t SharePath(const std::string& server, const std::string& netName, std::uint16_t bufferSize,
                            std::string& path) override {
      s_.log.push_back("info path " + server + " " + netName + " " + std::to_string(bufferSize));
      const auto found = s_.folders.find(netName);
      if (found == s_.folders.end()) return 2310;
      if (s_.pathStatus != 0) return s_.pathStatus;
      path = found->second;
      return 0;
    }

   private:
    RecordingShareService& s_;
  };
};

}  // namespace vorta::test
