// POSIX version information. There is no system interface for it here: the version resource is read
// from the PE file itself (PeVersionResource.h), in the language Windows' loader would take for the
// user's locale (ResourceLanguage.h), and language names come from a table of the languages the family
// meets, with the names Windows gives them. Why a file gives no resource is told by errno:
// ENOEXEC for a file that is not a program or library or is damaged, ENODATA for one without a version
// resource (and for a value a block does not hold), EISDIR for a folder.
#include "platform/VersionInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <utility>

#include "platform/PathChecks.h"
#include "platform/PeVersionResource.h"
#include "platform/ResourceLanguage.h"
#include "platform/posix/Handles.h"
#include "platform/posix/NativePath.h"

namespace vorta::platform {
namespace {

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t count) override {
    auto* to = static_cast<char*>(out);
    while (count > 0) {
      const ssize_t n = pread(fd_, to, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;  // the file became shorter while it was read
        return false;
      }
      to += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

// Identifiers in the low 16 bits, ascending.
constexpr std::array<std::pair<std::uint16_t, std::u16string_view>, 5> kLanguages = {{
    {0x0000, u"Language Neutral"},
    {0x0405, u"Czech"},
    {0x0407, u"German (Germany)"},
    {0x0409, u"English (United States)"},
    {0x041B, u"Slovak"},
}};

// Read at every call, as Wine reads them at every start: a host that changes its environment reads
// its files in the new locale. Linux has no system locale apart from the environment; Wine's is the
// locale of character types, so the same variables decide here. (Wine takes a locale that is not
// installed as C unless LC_ALL names it; the names decide here, installed or not.)
LanguagePreference PreferenceOfEnvironment() {
  return PreferenceOfLocales(
      {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LC_CTYPE"), std::getenv("LANG")});
}

std::span<const std::byte> Bytes(const std::string& block) {
  return std::as_bytes(std::span<const char>(block.data(), block.size()));
}

class PosixVersionInfo final : public VersionInfo {
 public:
  bool Read(const std::u16string& fileName, std::string& block) override {
    // Non-blocking, so that a named pipe given by mistake does not wait for a writer.
    UniqueFd fd(open(NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return false;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENOEXEC;
      return false;
    }
    FileSource source(fd.get(), static_cast<std::uint64_t>(st.st_size));
    switch (ReadVersionResource(source, PreferenceOfEnvironment(), block)) {
      case VersionResourceStatus::Found:
        return true;
      case VersionResourceStatus::NoVersionResource:
        errno = ENODATA;
        return false;
      case VersionResourceStatus::ReadError:
        return false;  // errno from the read
      case VersionResourceStatus::NotAnImage:
      case VersionResourceStatus::Damaged:
        break;
    }
    errno = ENOEXEC;
    return false;
  }

  bool QueryBytes(const std::string& block, const std::u16string& subBlock, std::string& value) override {
    VersionValue found;
    if (!Query(block, subBlock, found)) return false;
    value.assign(reinterpret_cast<const char*>(found.bytes.data()), found.bytes.size());
    return true;
  }

  bool QueryText(const std::string& block, const std::u16string& subBlock, std::u16string& text) override {
    VersionValue found;
    if (!Query(block, subBlock, found)) return false;
    text = VersionText(found);
    return true;
  }

  std::u16string LanguageName(std::uint32_t language) override {
    for (const auto& [id, name] : kLanguages) {
      if (id == (language & 0xFFFF)) return std::u16string(name);
    }
    return {};
  }

 private:
  static bool Query(const std::string& block, const std::u16string& subBlock, VersionValue& found) {
    if (QueryVersionValue(Bytes(block), subBlock, found)) return true;
    errno = ENODATA;
    return false;
  }
};

}  // namespace

VersionInfo& VersionInfo::Default() {
  static const std::unique_ptr<VersionInfo> info = CheckingPaths(std::make_unique<PosixVersionInfo>());
  return *info;
}

}  // namespace vorta::platform
