// The installer's writers through recording fakes of the registry and of the shell's link object:
// WriteRegistrKey, which writes a list's name=value lines into a key, and VytvorLNK, which hands a
// shortcut to the link object. The input is "flags, refusal, key NUL link NUL target NUL arguments NUL
// list": flags pick the root key (low three bits), make the key fail to open (8), make the link object's
// save leave a file (16) and put a file at the link's path beforehand (32); the refusal byte is the index
// of the write the registry refuses (none from 0xF0 on). The texts of the shortcut are ANSI bytes; the
// list is loaded as a list file is (any encoding). Properties:
// - WriteRegistrKey opens exactly the key given, with full access, and creates nothing; a key that does
//   not open raises "Chyba při čtení z registru!" and nothing is written; otherwise every line with "="
//   is written in order, under its name (the text before the first "="), with the value of the first
//   line of that name (names compare without regard to case), lines without "=" are skipped, and a
//   refused write is the last one, its ERegistryException passed on;
// - VytvorLNK hands the link object the link path, the target and the arguments as decoded from the
//   code page (the same bytes again when encoded back), the link's folder (the path before the link's
//   name, without a trailing "\" unless it is a root's) and the working folder (the target without a
//   trailing "\", cut after its last "\" or ":", again without a trailing "\"); a link path over 259
//   characters reaches nothing; the answer is whether the link object then reports a file at the link
//   path; the reserved texts change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "platform/Registry.h"
#include "platform/ShellLink.h"
#include "vorta/Exceptions.h"
#include "vorta/RegUtils.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

namespace platform = vorta::platform;

using vorta::fuzz::Check;
using vorta::fuzz::NextPart;


struct Opened {
  platform::RegistryRoot root;
  std::u16string path;
  std::uint32_t access;
};

struct Written {
  std::u16string name, value;
  bool operator==(const Written&) const = default;
};

// A key that opens or not, and takes writes until the refused one.
class RecordingRegistry final : public platform::Registry {
 public:
  RecordingRegistry(bool opens, std::size_t refused) : opens_(opens), refused_(refused) {}

  std::vector<Opened> opened;
  std::vector<Written> written;
  int unexpected = 0;

  // Opens without a handle: there is nothing to close.
  std::uint32_t OpenKey(platform::RegistryRoot root, const std::u16string& path, std::uint32_t access,
                        platform::RegistryKey& key) override {
    opened.push_back({root, path, access});
    key.reset();
    return opens_ ? platform::regerror::Success : platform::regerror::AccessDenied;
  }
  void WriteString(platform::RegistryRoot, const std::u16string& name, const std::u16string& value) override {
    written.push_back({name, value});
    if (written.size() == refused_ + 1) {
      throw vorta::ERegistryException(vorta::ERegistryException::Reason::SetDataFailed, name,
                                      platform::regerror::AccessDenied);
    }
  }

  std::uint32_t CreateKey(platform::RegistryRoot, const std::u16string&, std::uint32_t, platform::RegistryKey&) override {
    return Unexpected(platform::regerror::AccessDenied);
  }
  bool ValueExists(platform::RegistryRoot, const std::u16string&) override { return Unexpected(false); }
  std::u16string ReadString(platform::RegistryRoot, const std::u16string&) override { return Unexpected(std::u16string()); }
  std::uint32_t ReadInteger(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }
  void WriteInteger(platform::RegistryRoot, const std::u16string&, std::uint32_t) override { ++unexpected; }
  std::uint32_t DeleteValue(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }
  std::vector<std::u16string> ValueNames(platform::RegistryRoot) override { return Unexpected(std::vector<std::u16string>()); }
  std::vector<std::u16string> SubkeyNames(platform::RegistryRoot) override { return Unexpected(std::vector<std::u16string>()); }
  std::uint32_t DeleteKeyTree(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }

 private:
  template <class T>
  T Unexpected(T answer) {
    ++unexpected;
    return answer;
  }
  bool opens_;
  std::size_t refused_;
};

// A link object that records what it is asked to save, and reports the files it holds.
class RecordingShell final : public platform::ShellLinks {
 public:
  RecordingShell(bool saves, std::set<std::u16string> existing) : saves_(saves), existing_(std::move(existing)) {}

  std::vector<platform::ShortcutRequest> saved;
  std::vector<std::u16string> asked;

  void SaveShortcut(const platform::ShortcutRequest& request) override {
    saved.push_back(request);
    if (saves_) existing_.insert(request.linkFile);
  }
  bool FileExists(const std::u16string& path) override {
    asked.push_back(path);
    return existing_.count(path) != 0;
  }

 private:
  bool saves_;
  std::set<std::u16string> existing_;
};

bool SameRequest(const platform::ShortcutRequest& a, const platform::ShortcutRequest& b) {
  return a.linkFile == b.linkFile && a.folder == b.folder && a.target == b.target && a.arguments == b.arguments &&
         a.workingDirectory == b.workingDirectory;
}

std::u16string WithoutTrailingBackslash(std::u16string text) {
  if (!text.empty() && text.back() == u'\\') text.pop_back();
  return text;
}

// Up to and including the last "\" or ":".
std::u16string UpToLastDelimiter(const std::u16string& text) {
  const std::size_t last = text.find_last_of(u"\\:");
  return last == std::u16string::npos ? std::u16string() : text.substr(0, last + 1);
}

void CheckRegistryLines(std::uint8_t flags, std::uint8_t refusal, const std::u16string& key, std::string_view bytes) {
  static constexpr vorta::TRootKey kRoots[] = {
      vorta::RootKeys::ClassesRoot, vorta::RootKeys::CurrentUser,     vorta::RootKeys::LocalMachine,
      vorta::RootKeys::Users,       vorta::RootKeys::PerformanceData, vorta::RootKeys::CurrentConfig,
      vorta::RootKeys::DynData,     0x1234};
  const vorta::TRootKey root = kRoots[flags & 7];
  const bool opens = (flags & 8) == 0;
  const std::size_t refused = refusal < 0xF0 ? refusal : SIZE_MAX - 1;
  vorta::TStringList list;
  list.LoadFromBytes(bytes);

  // Each line with "=" under its name, with the value of the first line of that name.
  std::vector<Written> expected;
  for (int i = 0; i < list.Count() && opens; ++i) {
    const std::u16string& line = list[i];
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string::npos) continue;
    const std::u16string name = line.substr(0, equals);
    for (int j = 0; j <= i; ++j) {
      const std::size_t other = list[j].find(u'=');
      if (other != std::u16string::npos && vorta::SameText(std::u16string_view(list[j]).substr(0, other), name)) {
        expected.push_back({name, list[j].substr(other + 1)});
        break;
      }
    }
  }
  const bool refuses = refused < expected.size();
  if (refuses) expected.resize(refused + 1);

  RecordingRegistry registry(opens, refused);
  platform::ScopedOverride<platform::Registry> use{registry};
  enum class Outcome { Done, CannotOpen, Refused, Other } outcome = Outcome::Other;
  try {
    vorta::RegUtils::WriteRegistrKey(root, key, list);
    outcome = Outcome::Done;
  } catch (const vorta::ERegistryException& e) {
    outcome = refuses && e.ValueName() == expected.back().name ? Outcome::Refused : Outcome::Other;
  } catch (const vorta::Exception& e) {
    outcome = e.Message() == u"Chyba při čtení z registru!" ? Outcome::CannotOpen : Outcome::Other;
  }
  Check(registry.unexpected == 0);
  Check(registry.opened.size() == 1 && registry.opened[0].root == root && registry.opened[0].path == key &&
        registry.opened[0].access == platform::regaccess::AllAccess);
  Check(registry.written == expected);
  Check(outcome == (!opens ? Outcome::CannotOpen : refuses ? Outcome::Refused : Outcome::Done));
}

void CheckShortcut(std::uint8_t flags, std::string_view link, std::string_view target, std::string_view arguments,
                   std::string_view reserved) {
  const std::u16string linkFile = vorta::FromAnsi(link);
  const bool fits = linkFile.size() <= 259;
  platform::ShortcutRequest expected;
  expected.linkFile = linkFile;
  expected.folder = UpToLastDelimiter(linkFile);
  const std::size_t folderLength = expected.folder.size();
  if (folderLength >= 2 && expected.folder.back() == u'\\' && expected.folder[folderLength - 2] != u'\\' &&
      expected.folder[folderLength - 2] != u':') {
    expected.folder.pop_back();
  }
  expected.target = vorta::FromAnsi(target);
  expected.arguments = vorta::FromAnsi(arguments);
  expected.workingDirectory = WithoutTrailingBackslash(UpToLastDelimiter(WithoutTrailingBackslash(expected.target)));
  const bool saves = (flags & 16) != 0, there = (flags & 32) != 0;

  std::set<std::u16string> existing;
  if (there) existing.insert(linkFile);
  RecordingShell shell(saves, existing);
  platform::ScopedOverride<platform::ShellLinks> use{shell};
  const bool answer = vorta::RegUtils::VytvorLNK(std::string(link), "", std::string(target), std::string(arguments), "");
  Check(answer == (there || (fits && saves)));
  Check(shell.asked.size() == 1 && shell.asked[0] == linkFile);
  Check(shell.saved.size() == (fits ? 1u : 0u));
  if (!fits) return;
  const platform::ShortcutRequest& request = shell.saved[0];
  Check(SameRequest(request, expected));
  Check(vorta::ToAnsi(request.linkFile) == link && vorta::ToAnsi(request.target) == target &&
        vorta::ToAnsi(request.arguments) == arguments);
  // The link lies in its folder: the rest is its name, after at most one "\".
  std::u16string_view name = std::u16string_view(linkFile).substr(request.folder.size());
  Check(linkFile.compare(0, request.folder.size(), request.folder) == 0);
  if (!name.empty() && name[0] == u'\\') name.remove_prefix(1);
  Check(name.find_first_of(u"\\:") == std::u16string_view::npos);

  // The reserved texts change nothing.
  const bool again = vorta::RegUtils::VytvorLNK(std::string(link), std::string(reserved), std::string(target),
                                                std::string(arguments), std::string(reserved));
  Check(again == (there || saves));
  Check(shell.saved.size() == 2 && SameRequest(shell.saved[1], expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0], refusal = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::u16string key = vorta::FromUtf8(NextPart(rest));
  const std::string_view link = NextPart(rest);
  const std::string_view target = NextPart(rest);
  const std::string_view arguments = NextPart(rest);
  CheckRegistryLines(flags, refusal, key, rest);
  CheckShortcut(flags, link, target, arguments, rest);
  return 0;
}
