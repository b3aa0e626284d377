// Directory links on Windows: CreateSymbolicLinkW where the system makes them (Windows Vista on, with
// the right to). Wine 8 answers that call with success but makes nothing, and has no junctions
// (FSCTL_SET_REPARSE_POINT fails); it does show a Unix symbolic link inside its drives as a directory
// reparse point, and it runs Unix programs: so there the link is made by /bin/ln, and removed by /bin/rm.
#include "support/DirectoryLink.h"

#include <windows.h>

namespace vorta::test {
namespace {

bool Exists(const std::filesystem::path& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

HMODULE Kernel32() { return GetModuleHandleW(L"kernel32.dll"); }

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::filesystem::path& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix =
      reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(Kernel32(), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(path.c_str());
  if (!unix) return {};
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// The Windows path under which Wine reaches a Unix file; empty elsewhere.
std::wstring DosPath(const char* unixPath) {
  using ToDos = WCHAR*(CDECL*)(LPCSTR);
  const auto toDos =
      reinterpret_cast<ToDos>(reinterpret_cast<void*>(GetProcAddress(Kernel32(), "wine_get_dos_file_name")));
  if (!toDos) return {};
  WCHAR* dos = toDos(unixPath);
  if (!dos) return {};
  std::wstring result = dos;
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

std::wstring Widen(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
  return wide;
}

// Starts a Unix program with its arguments (no shell: each one quoted) and waits until done() says
// that it did its work: Wine hands back no process handle that can be waited on for a Unix program.
template <class Done>
bool RunUnix(const char* program, std::initializer_list<std::string> arguments, Done done) {
  const std::wstring application = DosPath(program);
  if (application.empty()) return false;
  std::wstring command = L"\"" + Widen(program) + L"\"";
  for (const std::string& argument : arguments) command += L" \"" + Widen(argument) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  for (int i = 0; i < 1000 && !done(); ++i) Sleep(10);
  return done();
}

}  // namespace

DirectoryLink::DirectoryLink(const std::filesystem::path& link, const std::filesystem::path& target) : link_(link) {
  using CreateLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
  constexpr DWORD kDirectoryLink = 0x1;  // SYMBOLIC_LINK_FLAG_DIRECTORY
  const auto createLink =
      reinterpret_cast<CreateLink>(reinterpret_cast<void*>(GetProcAddress(Kernel32(), "CreateSymbolicLinkW")));
  if (createLink && createLink(link.c_str(), target.c_str(), kDirectoryLink) && Exists(link)) {
    made_ = true;
    return;
  }
  why_ = "CreateSymbolicLinkW made no link";
  const std::string unixTarget = UnixPath(target), unixFolder = UnixPath(link.parent_path());
  if (unixTarget.empty() || unixFolder.empty()) return;
  if (RunUnix("/bin/ln", {"-s", unixTarget, unixFolder + "/" + link.filename().string()},
              [&] { return Exists(link); })) {
    made_ = madeByUnix_ = true;
    return;
  }
  why_ += "; nor did Wine's /bin/ln";
}

// Wine's own removal might reach through the link to its target: the Unix side removes the link alone.
DirectoryLink::~DirectoryLink() {
  if (madeByUnix_) {
    RunUnix("/bin/rm", {"-f", UnixPath(link_.parent_path()) + "/" + link_.filename().string()},
            [&] { return !Exists(link_); });
  } else if (made_) {
    RemoveDirectoryW(link_.c_str());
  }
}

}  // namespace vorta::test
