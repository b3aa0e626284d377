// The restart file's section routines on arbitrary file contents, section names and lines. The input
// is "section NUL line NUL file": the file is loaded as the restart file is (any encoding). Properties:
// - FRFindSection: the header index is that of the first line equal to the header (letter case
//   ignored) or -1; the end index lies between it and the count, the section's lines in between are
//   neither empty nor begin with "[", and the section ends at the end, an empty line or a "[" line;
// - FRAddToSection: the list is the old one with the line inserted at the answered index (and the
//   header appended before it when the section was missing): no other line moves or changes; the
//   line a section can hold (not empty, not beginning with "[") is then found as that section's last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "vorta/FileRoutines.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::TStringList;

using vorta::fuzz::Check;

void CheckSection(const std::u16string& header, const TStringList& lines, std::int32_t& headerIndex,
                  std::int32_t& endIndex) {
  vorta::FileRoutines::FRFindSection(header, lines, headerIndex, endIndex);
  const std::int32_t count = lines.Count();
  Check(headerIndex >= -1 && headerIndex < count);
  for (std::int32_t i = 0; i < (headerIndex < 0 ? count : headerIndex); ++i) Check(!vorta::SameText(lines[i], header));
  if (headerIndex < 0) {
    Check(endIndex == headerIndex);
    return;
  }
  Check(vorta::SameText(lines[headerIndex], header));
  Check(endIndex > headerIndex && endIndex <= count);
  for (std::int32_t i = headerIndex + 1; i < endIndex; ++i) Check(!lines[i].empty() && lines[i][0] != u'[');
  Check(endIndex == count || lines[endIndex].empty() || lines[endIndex][0] == u'[');
}

std::u16string Part(std::string_view& rest) { return vorta::FromUtf8(vorta::fuzz::NextPart(rest)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::u16string section = Part(rest);
  const std::u16string line = Part(rest);
  TStringList lines;
  lines.LoadFromBytes(rest);

  // The section as given, and as its header.
  std::int32_t headerIndex = 0, endIndex = 0;
  CheckSection(section, lines, headerIndex, endIndex);
  const std::u16string header = !section.empty() && section[0] == u'[' ? section : u"[" + section + u"]";
  CheckSection(header, lines, headerIndex, endIndex);

  TStringList added = lines;
  const std::int32_t position = vorta::FileRoutines::FRAddToSection(section, line, added);
  const std::int32_t count = lines.Count();
  Check(position >= 0 && position < added.Count());
  Check(added[position] == line);
  if (headerIndex >= 0) {
    Check(position == endIndex && added.Count() == count + 1);
  } else {
    Check(position == count + 1 && added.Count() == count + 2 && added[count] == header);
  }
  for (std::int32_t i = 0; i < count; ++i) Check(added[i < position && (headerIndex >= 0 || i < count) ? i : i + 1] == lines[i]);

  std::int32_t newHeader = 0, newEnd = 0;
  CheckSection(header, added, newHeader, newEnd);
  Check(newHeader == (headerIndex >= 0 ? headerIndex : count));
  if (!line.empty() && line[0] != u'[') Check(newEnd == position + 1);

  // A second line goes after the first.
  if (!line.empty() && line[0] != u'[') {
    const std::int32_t second = vorta::FileRoutines::FRAddToSection(section, u"NUL=" + line, added);
    Check(second == position + 1 && added[position] == line && added[second] == u"NUL=" + line);
  }
  return 0;
}
