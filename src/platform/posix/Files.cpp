// POSIX files: names are UTF-8 on disk.
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/Handles.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  std::string ReadWholeFile(const std::u16string& fileName) override {
    UniqueFd fd(open(ToUtf8(fileName).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throw EFOpenError(fileName, static_cast<std::uint32_t>(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // A directory opens but cannot be read: that is a file that cannot be opened as one.
      if (n < 0) throw EFOpenError(fileName, static_cast<std::uint32_t>(errno));
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    UniqueFd fd(open(ToUtf8(fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) throw EFCreateError(fileName, static_cast<std::uint32_t>(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw EFileWriteError(fileName, static_cast<std::uint32_t>(n < 0 ? errno : ENOSPC));
      done += static_cast<std::size_t>(n);
    }
    if (close(fd.release()) != 0) throw EFileWriteError(fileName, static_cast<std::uint32_t>(errno));
  }

  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    UniqueFd fd(open(ToUtf8(fileName).c_str(), O_RDONLY | O_CLOEXEC));
    return fd ? 0 : static_cast<std::uint32_t>(errno);
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  static PosixFileSystem files;
  return files;
}

}  // namespace vorta::platform
