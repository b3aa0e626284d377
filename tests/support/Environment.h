// Sets an environment variable for one test and puts back what was there.
#pragma once

#include <optional>
#include <string>

namespace vorta::test {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);  // nullopt: unset
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The OS's own setting and removal of a variable.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

}  // namespace vorta::test
