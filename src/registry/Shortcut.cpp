// VytvorLNK: a shortcut to a program, working in the program's folder. The texts arrive in the ANSI
// code page and are decoded once here; the link object itself is behind the shell-link facility.
#include <string_view>

#include "platform/ShellLink.h"
#include "vorta/RegUtils.h"
#include "vorta/Text.h"

namespace vorta::RegUtils {
namespace {

// The save takes its path in a buffer of MAX_PATH (260) characters with the terminating NUL.
constexpr std::size_t kMaxLinkPath = 259;

std::u16string_view WithoutTrailingBackslash(std::u16string_view path) {
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return path;
}

// Up to and including the last "\" or ":" (a drive's "C:" counts as a folder).
std::u16string_view FilePath(std::u16string_view path) {
  const auto last = path.find_last_of(u"\\:");
  return last == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, last + 1);
}

// The folder part without its trailing "\", except where that "\" is a root's: "C:\" stays.
std::u16string_view FileDir(std::u16string_view path) {
  const auto last = path.find_last_of(u"\\:");
  if (last == std::u16string_view::npos) return {};
  std::size_t length = last + 1;
  if (last > 0 && path[last] == u'\\' && path[last - 1] != u'\\' && path[last - 1] != u':') length = last;
  return path.substr(0, length);
}

}  // namespace

bool VytvorLNK(const std::string& aLinkFile, const std::string& /*aReserved1*/, const std::string& aTarget,
               const std::string& aArguments, const std::string& /*aReserved5*/) {
  platform::ShellLinks& shell = platform::Use<platform::ShellLinks>();
  const std::u16string linkFile = FromAnsi(aLinkFile);
  if (linkFile.size() <= kMaxLinkPath) {
    platform::ShortcutRequest request;
    request.linkFile = linkFile;
    request.folder = std::u16string(FileDir(linkFile));
    request.target = FromAnsi(aTarget);
    request.arguments = FromAnsi(aArguments);
    request.workingDirectory =
        std::u16string(WithoutTrailingBackslash(FilePath(WithoutTrailingBackslash(request.target))));
    shell.SaveShortcut(request);
  }
  return shell.FileExists(linkFile);
}

}  // namespace vorta::RegUtils
