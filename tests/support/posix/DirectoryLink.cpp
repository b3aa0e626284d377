// Directory links on Linux: plain symbolic links.
#include "support/DirectoryLink.h"

#include <system_error>

namespace vorta::test {

// Failure does not throw: made_ stays false and why_ holds the reason, for the test to report or
// skip.
DirectoryLink::DirectoryLink(const std::filesystem::path& link, const std::filesystem::path& target) : link_(link) {
  std::error_code error;
  std::filesystem::create_directory_symlink(target, link, error);
  made_ = !error;
  if (error) why_ = "symlink: " + error.message();
}

DirectoryLink::~DirectoryLink() {
  std::error_code ignored;
  // Only the link is removed, never the folder it points to, and only when it was made here.
  if (made_) std::filesystem::remove(link_, ignored);
}

}  // namespace vorta::test
