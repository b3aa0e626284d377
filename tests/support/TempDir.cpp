// Private temporary folders for tests.
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace vorta::test {

namespace fs = std::filesystem;

// The name combines a steady-clock stamp with a process-wide counter; create_directory answers
// false when the name already exists, so a clash just moves to the next counter, up to 100 tries.
TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("vorta-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// Errors are dropped because a destructor must not throw; a failed removal leaves the files behind
// silently.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::u16string TempDir::File(const std::u16string& name) const { return (path_ / name).u16string(); }

std::u16string TempDir::Write(const std::u16string& name, const std::string& bytes) const {
  // The default output mode truncates a file that already exists.
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked once after writing, which catches both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write a test file");
  return File(name);
}

std::string TempDir::Read(const std::u16string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read a test file");
  // The whole file is read byte for byte; binary mode keeps line ends as written.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vorta::test
