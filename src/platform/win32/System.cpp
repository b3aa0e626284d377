// Win32: GetLastError and FormatMessageW, GetTickCount and Sleep, GetLocalTime, the version the
// system reports to programs (GetVersionExW; Wine answers what its Version setting says), and thread
// names (SetThreadDescription).
#include "platform/System.h"

#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32Errors final : public SystemErrors {
 public:
  std::uint32_t LastError() override { return ::GetLastError(); }
  void SetLastError(std::uint32_t code) override { ::SetLastError(code); }
  std::u16string Text(std::uint32_t code) override {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
            FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text = length ? U(buffer, length) : std::u16string();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
    return text;
  }
};

class Win32Clock final : public Clock {
 public:
  std::uint32_t TickCount() override { return ::GetTickCount(); }
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  LocalTime Now() override {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
  }
};

class Win32Version final : public VersionQuery {
 public:
  bool Query(OsVersion& v) override {
    OSVERSIONINFOW info{};  // 276 bytes, the size the call expects in its first field
    info.dwOSVersionInfoSize = sizeof info;
    v = OsVersion{};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    v.platformId = info.dwPlatformId;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.servicePack = U(info.szCSDVersion);
    return true;
  }
};

}  // namespace

std::uint32_t InvalidNameError() { return ERROR_INVALID_NAME; }

// SetThreadDescription exists from Windows 10 1607 on: looked up, not imported, so that the DLL loads
// on older systems.
void NameThisThread(const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const DWORD last = ::GetLastError();
  static const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set) {
    std::wstring wide;
    for (const char* c = name; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    set(::GetCurrentThread(), wide.c_str());
  }
  ::SetLastError(last);
}

// Asked for by every routine that reports the last error, first of all. Setting up the object the first
// time (the guard of a function-local static) calls the system, which may change the last error: the
// value is kept across it, so the first report of a process carries the error that led to it.
SystemErrors& SystemErrors::Default() {
  const DWORD last = ::GetLastError();
  static Win32Errors errors;
  ::SetLastError(last);
  return errors;
}

Clock& Clock::Default() {
  static Win32Clock clock;
  return clock;
}

VersionQuery& VersionQuery::Default() {
  static Win32Version version;
  return version;
}

}  // namespace vorta::platform
