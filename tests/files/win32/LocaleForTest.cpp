#include "files/LocaleForTest.h"

#include <cstdlib>
#include <string_view>

namespace vorta::test {

namespace {

// An empty variable counts as not set, as it does for the C library's locale and for Wine.
bool Same(const char* name, const char* wanted) {
  const char* actual = std::getenv(name);
  return std::string_view(actual ? actual : "") == std::string_view(wanted ? wanted : "");
}

}  // namespace

LocaleForTest::LocaleForTest(const platform::LocaleVariables& variables)
    : inPlace_(Same("LC_ALL", variables.all) && Same("LC_MESSAGES", variables.messages) &&
               Same("LC_CTYPE", variables.ctype) && Same("LANG", variables.lang)) {}

}  // namespace vorta::test
