// Windows-style wildcard matching of file names (see Wildcard.h).
#include "platform/Wildcard.h"

#include <string>

#include "vorta/Text.h"

namespace vorta::platform {
namespace {

// Iterative glob match with backtracking to the last "*": linear in practice, never recursive.
bool Glob(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    // A star is a wildcard even where the name holds a "*" of its own (Linux names may).
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++, starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1, n = ++starN;
    } else {
      return false;
    }
  }
  // What is left of the pattern must be able to match nothing: stars, and question marks at the end.
  while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'?')) ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcard(std::u16string_view pattern) { return pattern.find_first_of(u"*?") != std::u16string_view::npos; }

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
  if (pattern == u"*" || pattern == u"*.*") return true;
  const std::u16string n = UpperCase(name), p = UpperCase(pattern);
  const bool nameHasDot = n.find(u'.') != std::u16string::npos;
  if (p.size() >= 2 && p.ends_with(u".*") && !nameHasDot) {
    return Glob(n, std::u16string_view(p).substr(0, p.size() - 2));
  }
  if (p.ends_with(u'.') && !p.ends_with(u"*.*")) {
    return !nameHasDot && Glob(n, std::u16string_view(p).substr(0, p.size() - 1));
  }
  return Glob(n, p);
}

}  // namespace vorta::platform
