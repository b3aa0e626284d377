#include <stdlib.h>

#include "support/Environment.h"

namespace vorta::test {
// The C runtime's copy is what getenv reads; an empty value removes the variable there.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  _putenv_s(name.c_str(), value ? value->c_str() : "");
}
}  // namespace vorta::test
