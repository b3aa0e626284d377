// A symbolic link to a directory, made for a test and removed with it. Where the system cannot make
// one, Made() is false and Why() says what was tried, for the test's skip message.
#pragma once

#include <filesystem>
#include <string>

namespace vorta::test {

class DirectoryLink {
 public:
  DirectoryLink(const std::filesystem::path& link, const std::filesystem::path& target);
  ~DirectoryLink();
  DirectoryLink(const DirectoryLink&) = delete;
  DirectoryLink& operator=(const DirectoryLink&) = delete;

  bool Made() const { return made_; }
  const std::string& Why() const { return why_; }
  // Under Wine the link is a Unix one, made by /bin/ln: Wine 8 shows it as a folder's reparse point
  // but can remove it neither as a folder nor as a file.
  bool MadeByUnix() const { return madeByUnix_; }

 private:
  std::filesystem::path link_;
  bool made_ = false;
  bool madeByUnix_ = false;  // under Wine: made (and so removed) on the Unix side
  std::string why_;
};

}  // namespace vorta::test
