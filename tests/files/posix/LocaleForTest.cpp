/*
 * Builds a test locale from the given variables: LC_ALL, LC_MESSAGES, LC_CTYPE and LANG are each
 * held by a ScopedEnvironment, and a null value unsets that variable.
 */
#include "files/LocaleForTest.h"

#include <optional>
#include <string>

namespace vorta::test {

LocaleForTest::LocaleForTest(const platform::LocaleVariables& variables) : inPlace_(true) {
  const std::pair<const char*, const char*> settings[] = {
      {"LC_ALL", variables.all}, {"LC_MESSAGES", variables.messages}, {"LC_CTYPE", variables.ctype},
      {"LANG", variables.lang}};
  for (const auto& [name, value] : settings) {
    set_.push_back(std::make_unique<ScopedEnvironment>(name, value ? std::optional<std::string>(value) : std::nullopt));
  }
}

}  // namespace vorta::test
