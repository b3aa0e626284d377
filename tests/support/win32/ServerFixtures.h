// Fixtures of the server tests on Windows: the window program (a stand-in for a server or guardian
// running as a program), a real service of the test service program registered under a name of the
// test's own, and a registry value under HKEY_LOCAL_MACHINE put back as it was afterwards. The two
// programs are built in the tree beside the test programs (tests/dbserver/fixtures).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vorta::test {

// The full path of a program built beside the running test program.
std::u16string BesideTestProgram(const std::u16string& fileName);
inline std::u16string WindowProgramPath() { return BesideTestProgram(u"vorta_test_window.exe"); }
inline std::u16string ServiceProgramPath() { return BesideTestProgram(u"vorta_test_service.exe"); }

// The top-level window of the class (and title, when given); null when there is none.
HWND FindTopWindow(const std::u16string& className, const std::u16string* title = nullptr);
// Waits (really) until a window of the class exists, or until none does; false after the time.
bool WaitForWindow(const std::u16string& className, DWORD milliseconds = 10000);
bool WaitForNoWindow(const std::u16string& className, DWORD milliseconds = 10000);
// Ends the processes that own top-level windows of the class (programs the library started) and waits
// until they are gone.
void EndProgramsWithWindowOf(const std::u16string& className);

// The window program started with the class and title (and further arguments); the constructor waits
// until its window exists. The destructor ends the program if it still runs.
class WindowProgram {
 public:
  WindowProgram(const std::u16string& className, const std::u16string& title, const std::u16string& more = u"");
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  HWND Window() const { return window_; }
  bool Started() const { return window_ != nullptr; }
  // Waits until the program has ended; false when it still runs after the time.
  bool WaitForExit(DWORD milliseconds = 5000) const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// A service of the test service program, installed for the object's lifetime under
// "VortaTest_<suite>_<test>" plus the suffix (or under the exact name given), and removed afterwards:
// stopped, or its process ended when it does not stop, then deleted.
class TestService {
 public:
  struct Options {
    std::u16string suffix;                    // appended to the test's own name
    std::u16string exactName;                 // instead: this name (a name the library looks for)
    std::u16string arguments;                 // for the service program: --start-delay 30000, --no-stop, ...
    DWORD startType = SERVICE_DEMAND_START;
    std::u16string displayName;               // empty: the name

    Options& Suffix(std::u16string value) { return suffix = std::move(value), *this; }
    Options& ExactName(std::u16string value) { return exactName = std::move(value), *this; }
    Options& Arguments(std::u16string value) { return arguments = std::move(value), *this; }
    Options& StartType(DWORD value) { return startType = value, *this; }
    Options& DisplayName(std::u16string value) { return displayName = std::move(value), *this; }
  };
  explicit TestService(const Options& options);
  ~TestService();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  const std::u16string& Name() const { return name_; }
  bool Installed() const { return installed_; }
  // The state as the manager answers it; 0 when it cannot be read.
  DWORD State() const;
  // Starts the service and waits (really) until it runs; false when it does not within the time.
  bool StartAndWait(DWORD milliseconds = 20000) const;
  bool WaitForState(DWORD state, DWORD milliseconds = 20000) const;
  QUERY_SERVICE_CONFIGW Config(std::u16string& displayName) const;

 private:
  std::u16string name_;
  bool installed_ = false;
};

// A registry value under HKEY_LOCAL_MACHINE for one test: the key and value are put back as they were
// (a key the test created is removed with its parents that the test created).
class MachineRegistryValue {
 public:
  MachineRegistryValue(std::u16string keyPath, std::u16string valueName);
  ~MachineRegistryValue();
  MachineRegistryValue(const MachineRegistryValue&) = delete;
  MachineRegistryValue& operator=(const MachineRegistryValue&) = delete;

  void SetString(const std::u16string& value);
  void SetNumber(std::uint32_t value);
  // Leaves the key in place without the value.
  void RemoveValue();
  // Removes the value and the key (as if nothing were installed); false when the key was there before
  // the test (then it is left alone: this machine has the server installed).
  bool RemoveKey();

 private:
  std::u16string keyPath_;
  std::u16string valueName_;
  std::u16string firstCreated_;  // the first level of the path that did not exist; empty when it did
  std::optional<std::u16string> savedString_;
  bool hadValue_ = false;
};

}  // namespace vorta::test
