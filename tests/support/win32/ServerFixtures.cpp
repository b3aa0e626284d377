// The server tests' Windows fixtures; see ServerFixtures.h.
#include "support/win32/ServerFixtures.h"

#include <gtest/gtest.h>

#include <vector>

#include "files/Paths.h"
#include "platform/CurrentProcess.h"
#include "platform/Registry.h"

namespace vorta::test {
namespace {

// Reinterprets the UTF-16 buffer in place, with no copy, since wchar_t is 16 bits on Windows; the
// pointer is valid only while the string lives.
const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
std::u16string U(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// Must run inside a test, where gtest has a current test info. Each byte becomes one char16_t and
// each '/' becomes '_', so suite "Inst/Svc" and test "Starts/0" give
// "VortaTest_Inst_Svc_Starts_0".
std::u16string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::u16string name = u"VortaTest_";
  for (const char* part : {info->test_suite_name(), "_", info->name()}) {
    for (const char* c = part; *c; ++c) name += (*c == '/' ? u'_' : static_cast<char16_t>(*c));
  }
  return name;
}

// The state EnumWindows passes through its LPARAM: the class to look for and the ids of the
// processes owning matching windows. A process with several such windows is listed once per
// window.
struct Search {
  const std::u16string* className;
  std::vector<DWORD> processes;
};

// Returns TRUE every time so that the enumeration visits all top-level windows. A class name
// longer than 255 characters is cut short and so never matches.
BOOL CALLBACK CollectOwners(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[256] = {};
  if (::GetClassNameW(window, name, 256) && U(name) == *search->className) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    search->processes.push_back(process);
  }
  return TRUE;
}

// A process that cannot be opened, gone or out of reach, is skipped. The 5 s wait gives
// termination time to finish before the caller looks for its windows.
void EndProcess(DWORD id) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (!process) return;
  ::TerminateProcess(process, 1);
  ::WaitForSingleObject(process, 5000);
  ::CloseHandle(process);
}

}  // namespace

std::u16string BesideTestProgram(const std::u16string& fileName) {
  return files::ExtractFilePath(platform::CurrentProcess::Default().ExecutablePath()) + fileName;
}

// A null title becomes nullptr for FindWindowW, which then matches any title. Only top-level
// windows are searched.
HWND FindTopWindow(const std::u16string& className, const std::u16string* title) {
  return ::FindWindowW(W(className), title ? W(*title) : nullptr);
}

// Checks before each sleep and once more at the limit, so a window already there returns at once
// and 10000 ms means about 201 checks. The count adds up sleeps, not elapsed time, so slow checks
// make the real wait longer.
bool WaitForWindow(const std::u16string& className, DWORD milliseconds) {
  for (DWORD waited = 0;; waited += 50) {
    if (FindTopWindow(className)) return true;
    if (waited >= milliseconds) return false;
    ::Sleep(50);
  }
}

// The same loop as WaitForWindow with the test inverted: it succeeds as soon as no window of the
// class is found.
bool WaitForNoWindow(const std::u16string& className, DWORD milliseconds) {
  for (DWORD waited = 0;; waited += 50) {
    if (!FindTopWindow(className)) return true;
    if (waited >= milliseconds) return false;
    ::Sleep(50);
  }
}

void EndProgramsWithWindowOf(const std::u16string& className) {
  Search search{&className, {}};
  ::EnumWindows(CollectOwners, reinterpret_cast<LPARAM>(&search));
  // Processes that cannot be opened are skipped. The final wait gives up silently after 5 s,
  // leaving the caller to check for windows itself.
  for (const DWORD id : search.processes) EndProcess(id);
  WaitForNoWindow(className, 5000);
}

// The program path, class and title are quoted, but `more` is appended as it stands, so the caller
// quotes its own arguments.
WindowProgram::WindowProgram(const std::u16string& className, const std::u16string& title, const std::u16string& more) {
  std::u16string commandLine = u"\"" + WindowProgramPath() + u"\" --class \"" + className + u"\" --title \"" + title +
                               u"\" " + more;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, so the string's own buffer is passed rather
  // than a constant.
  if (!::CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
    ADD_FAILURE() << "the window program did not start, error " << ::GetLastError();
    return;
  }
  ::WaitForInputIdle(process_.hProcess, 10000);
  for (int i = 0; i < 200 && !window_; ++i) {
    window_ = FindTopWindow(className, &title);
    if (!window_) ::Sleep(50);
  }
  // The failure is recorded, but the object stays usable and Started() answers false.
  if (!window_) ADD_FAILURE() << "the window program shows no window";
}

// A failed start leaves no handle to close. Only a program still running, where a zero wait times
// out, is terminated and then given up to 5 s to go.
WindowProgram::~WindowProgram() {
  if (!process_.hProcess) return;
  if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(process_.hProcess, 1);
    ::WaitForSingleObject(process_.hProcess, 5000);
  }
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

// Also false when the program never started.
bool WindowProgram::WaitForExit(DWORD milliseconds) const {
  return process_.hProcess && ::WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

// An exact name takes precedence over the generated one, and the suffix is used only with the
// generated name.
TestService::TestService(const Options& options)
    : name_(options.exactName.empty() ? TestName() + options.suffix : options.exactName) {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    ADD_FAILURE() << "no service manager, error " << ::GetLastError();
    return;
  }
  // A service of this name left by an earlier run goes first.
  if (SC_HANDLE old = ::OpenServiceW(manager, W(name_), SERVICE_ALL_ACCESS)) {
    ::DeleteService(old);
    ::CloseServiceHandle(old);
  }
  // The program path is quoted so that a path with spaces is taken whole; the arguments follow as
  // given.
  const std::u16string binary = u"\"" + ServiceProgramPath() + u"\" " + options.arguments;
  const std::u16string display = options.displayName.empty() ? name_ : options.displayName;
  SC_HANDLE service = nullptr;
  // Up to 50 attempts 100 ms apart, about 5 s, and only while the manager reports the name as
  // marked for deletion, as after the old service was deleted above. Any other error ends the loop
  // at once.
  for (int attempt = 0; attempt < 50 && !service; ++attempt) {
    service = ::CreateServiceW(manager, W(name_), W(display), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                               options.startType, SERVICE_ERROR_NORMAL, W(binary), nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    // A service deleted a moment ago may still be marked for deletion.
    if (!service && ::GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE) ::Sleep(100);
    else if (!service) break;
  }
  if (!service) {
    ADD_FAILURE() << "the test service could not be installed, error " << ::GetLastError();
  } else {
    // installed_ is what lets the destructor stop and delete the service; a service that was never
    // installed is left alone.
    installed_ = true;
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(manager);
}

TestService::~TestService() {
  if (!installed_) return;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return;
  if (SC_HANDLE service = ::OpenServiceW(manager, W(name_), SERVICE_ALL_ACCESS)) {
    SERVICE_STATUS status{};
    if (::QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_STOPPED) {
      // A service that takes the stop control stops; one that refuses it (pending, or accepting no stop)
      // is told to end through its end event. Only when neither works is its process ended, which the
      // manager may not notice.
      if (!::ControlService(service, SERVICE_CONTROL_STOP, &status) || !WaitForState(SERVICE_STOPPED, 5000)) {
        // A manual-reset event whose name is derived from the service name. Creating it opens the
        // event the service program made, if there is one.
        HANDLE end = ::CreateEventW(nullptr, TRUE, FALSE, W(u"VortaTestServiceEnd_" + name_));
        if (end) ::SetEvent(end);
        const bool ended = WaitForState(SERVICE_STOPPED, 5000);
        if (end) ::CloseHandle(end);
        // The process id is read only when the end event also failed; an id of zero is skipped.
        SERVICE_STATUS_PROCESS process{};
        DWORD needed = 0;
        if (!ended &&
            ::QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&process), sizeof process,
                                   &needed) &&
            process.dwProcessId) {
          EndProcess(process.dwProcessId);
        }
      }
    }
    ::DeleteService(service);
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(manager);
}

// Opens the manager and the service afresh on each call, with only the rights a query needs, so
// that it can be polled. No service state is 0, so 0 marks a failed read.
DWORD TestService::State() const {
  DWORD state = 0;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return 0;
  if (SC_HANDLE service = ::OpenServiceW(manager, W(name_), SERVICE_QUERY_STATUS)) {
    SERVICE_STATUS status{};
    if (::QueryServiceStatus(service, &status)) state = status.dwCurrentState;
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(manager);
  return state;
}

// Fails at once if the start request is refused, for example when the service already runs;
// otherwise polls until the state is SERVICE_RUNNING.
bool TestService::StartAndWait(DWORD milliseconds) const {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return false;
  bool started = false;
  if (SC_HANDLE service = ::OpenServiceW(manager, W(name_), SERVICE_START)) {
    started = ::StartServiceW(service, 0, nullptr) != FALSE;
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(manager);
  return started && WaitForState(SERVICE_RUNNING, milliseconds);
}

// Same polling as WaitForWindow, 50 ms apart; a limit of zero still checks once.
bool TestService::WaitForState(DWORD state, DWORD milliseconds) const {
  for (DWORD waited = 0;; waited += 50) {
    if (State() == state) return true;
    if (waited >= milliseconds) return false;
    ::Sleep(50);
  }
}

// The string fields point into the local buffer, which is freed on return, so the copy clears them
// and only the display name is copied out. The buffer is uintptr_t-sized so that the structure is
// aligned. If the query fails, the config comes back zeroed and displayName is unchanged.
QUERY_SERVICE_CONFIGW TestService::Config(std::u16string& displayName) const {
  QUERY_SERVICE_CONFIGW config{};
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return config;
  if (SC_HANDLE service = ::OpenServiceW(manager, W(name_), SERVICE_QUERY_CONFIG)) {
    std::vector<std::uintptr_t> buffer(8192 / sizeof(std::uintptr_t));
    DWORD needed = 0;
    auto* data = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (::QueryServiceConfigW(service, data, 8192, &needed)) {
      config = *data;
      displayName = U(data->lpDisplayName);
      config.lpDisplayName = nullptr;
      config.lpBinaryPathName = nullptr;
      config.lpLoadOrderGroup = nullptr;
      config.lpDependencies = nullptr;
      config.lpServiceStartName = nullptr;
    }
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(manager);
  return config;
}

// Walks the path one level at a time: for "SOFTWARE\Vorta\Server" it opens "SOFTWARE", then
// "SOFTWARE\Vorta", then the whole path. The first level that will not open becomes firstCreated_.
MachineRegistryValue::MachineRegistryValue(std::u16string keyPath, std::u16string valueName)
    : keyPath_(std::move(keyPath)), valueName_(std::move(valueName)) {
  // The first level of the path that is missing: that is what the test creates and removes again.
  std::u16string::size_type end = 0;
  while (end != std::u16string::npos) {
    end = keyPath_.find(u'\\', end + 1);
    const std::u16string level = keyPath_.substr(0, end);
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(level), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      firstCreated_ = level;
      break;
    }
    ::RegCloseKey(key);
  }
  // The value is remembered only when the whole key already existed. The size leaves the last
  // wchar_t of the zeroed buffer as a terminator, since a stored string may lack one.
  if (firstCreated_.empty()) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(keyPath_), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      wchar_t data[1024] = {};
      DWORD size = sizeof data - sizeof(wchar_t);
      DWORD type = 0;
      if (::RegQueryValueExW(key, W(valueName_), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
          ERROR_SUCCESS) {
        hadValue_ = true;
        if (type == REG_SZ || type == REG_EXPAND_SZ) savedString_ = U(data);
      }
      ::RegCloseKey(key);
    }
  }
}

// A key the test created is removed together with every level the test created. Otherwise a saved
// string is written back, and a value that did not exist is removed.
MachineRegistryValue::~MachineRegistryValue() {
  if (!firstCreated_.empty()) {
    platform::Registry::Default().DeleteKeyTree(platform::regroot::LocalMachine, firstCreated_);
    return;
  }
  if (savedString_) {
    SetString(*savedString_);
  } else if (!hadValue_) {
    RemoveValue();
  }
}

// The size counts the terminating null, as REG_SZ expects. If the key cannot be opened, ASSERT_EQ
// fails the test and returns from this function early.
void MachineRegistryValue::SetString(const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, W(keyPath_), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, W(valueName_), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  ::RegCloseKey(key);
}

void MachineRegistryValue::SetNumber(std::uint32_t value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, W(keyPath_), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Copied into a DWORD so that exactly its four bytes are stored.
  const DWORD number = value;
  ::RegSetValueExW(key, W(valueName_), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  ::RegCloseKey(key);
}

void MachineRegistryValue::RemoveValue() {
  HKEY key = nullptr;
  // A missing key means there is no value to remove.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(keyPath_), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, W(valueName_));
  ::RegCloseKey(key);
}

bool MachineRegistryValue::RemoveKey() {
  // Only a key the test itself created is removed; a key that existed before the test is never
  // touched.
  if (firstCreated_.empty()) return false;
  platform::Registry::Default().DeleteKeyTree(platform::regroot::LocalMachine, firstCreated_);
  return true;
}

}  // namespace vorta::test
