/*
 * Saves the variable's value, or its absence, before setting it, so destruction restores that
 * value or unsets the variable again.
 */
#include "support/Environment.h"

#include <cstdlib>

namespace vorta::test {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  SetEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetEnvironment(name_, previous_); }

}  // namespace vorta::test
