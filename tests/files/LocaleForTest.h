// A test in a locale named by the POSIX locale variables. Natively the variables are set for the test and
// put back after it: the library reads them at each call. A Windows program under Wine keeps the locale
// Wine took from the environment when it started, so there a locale is in place only in a process that
// was started in it (tests/CMakeLists.txt starts such processes, one per locale).
#pragma once

#include <memory>
#include <vector>

#include "platform/ResourceLanguage.h"
#include "support/Environment.h"

namespace vorta::test {

class LocaleForTest {
 public:
  explicit LocaleForTest(const platform::LocaleVariables& variables);
  // Whether the process now runs in the locale.
  bool InPlace() const { return inPlace_; }

 private:
  std::vector<std::unique_ptr<ScopedEnvironment>> set_;
  bool inPlace_ = false;
};

}  // namespace vorta::test
