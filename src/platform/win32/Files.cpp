// Win32 files, opened as the runtime's file streams open them: reading denies others writing.
#include "platform/Files.h"

#include <algorithm>

#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"
#include "vorta/Exceptions.h"

namespace vorta::platform {
namespace {

class Win32FileSystem final : public FileSystem {
 public:
  std::string ReadWholeFile(const std::u16string& fileName) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EFOpenError(fileName, ::GetLastError());
    std::string bytes;
    char buffer[65536];
    for (;;) {
      DWORD read = 0;
      if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        throw EFOpenError(fileName, ::GetLastError());
      }
      if (read == 0) break;
      bytes.append(buffer, read);
    }
    return bytes;
  }

  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) throw EFCreateError(fileName, ::GetLastError());
    std::size_t done = 0;
    while (done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) {
        throw EFileWriteError(fileName, ::GetLastError());
      }
      if (written == 0) throw EFileWriteError(fileName, ERROR_DISK_FULL);
      done += written;
    }
  }

  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? 0 : ::GetLastError();
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  static Win32FileSystem files;
  return files;
}

}  // namespace vorta::platform
