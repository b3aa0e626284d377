// The sharing unit's UNC paths: the splitter of "\\SERVER\SHARE\rest", the UNC path a new share gets,
// and LokalniCesta, which turns a UNC path of a local share back into its folder. The system's share
// service is the tests' recording fake (it answers a folder for the one share it knows), the Windows
// family a chosen one. The input is "flags, computer NUL share NUL folder NUL rest NUL path": flags
// choose the family and the capacity of the caller's UNC string; names are UTF-8 (the share name and
// the folder ANSI bytes, as a host passes them). Properties:
// - any text of four characters or more that begins with "\" splits into a server part (with the
//   leading "\\", no "\" from the fourth character on), a share part and a rest (empty or from a "\"
//   on) that put together give the text back; a path built from a server, a share and a rest splits
//   back into those parts;
// - sharing answers 0 and the UNC path "\\COMPUTER\SHARE\" of the name the service got, cut to the
//   caller's capacity and never longer;
// - on the 9x family the UNC path of the share plus a rest maps to the share's folder plus the rest;
//   any other text maps to itself or to the folder plus its rest; on the NT family every text maps to
//   itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "network/ShareFakes.h"
#include "network/Units.h"
#include "vorta/ShortString.h"
#include "vorta/SitSdileni.h"
#include "vorta/Text.h"

namespace {

using vorta::SitSdileni::SplitUnc;
using vorta::SitSdileni::UncParts;

using vorta::fuzz::Check;
using vorta::fuzz::NextPart;

bool HasDelimiter(std::u16string_view text) { return text.find(u'\\') != std::u16string_view::npos; }

void CheckSplit(const std::u16string& path) {
  if (path.size() < 4 || path[0] != u'\\') return;
  const UncParts parts = SplitUnc(path);
  Check(parts.server.size() >= 3 && path.compare(0, parts.server.size(), parts.server) == 0);
  Check(!HasDelimiter(std::u16string_view(parts.server).substr(3)));
  Check(parts.rest.empty() || parts.rest[0] == u'\\');
  if (path == parts.server + u"\\" + parts.share + parts.rest) {
    Check(!HasDelimiter(parts.share));
  } else {
    // The server scan reached the last character, which is then the share.
    Check(parts.rest.empty() && parts.share.size() == 1 && path == parts.server + parts.share);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string computer = vorta::FromUtf8(NextPart(rest));
  std::string shareName(NextPart(rest));
  const std::string folder(NextPart(rest));
  std::u16string tail = vorta::FromUtf8(NextPart(rest));
  const std::u16string path = vorta::FromUtf8(rest);

  // Any text.
  CheckSplit(path);

  // Parts without delimiters and a rest from a delimiter on split back into those parts.
  for (char16_t& c : computer) c = c == u'\\' ? u'_' : c;
  for (char& c : shareName) c = c == '\\' ? '_' : c;
  if (!tail.empty() && tail[0] != u'\\') tail.insert(tail.begin(), u'\\');
  const std::u16string shareText = vorta::FromAnsi(shareName);
  if (!computer.empty() && !shareText.empty()) {
    const std::u16string built = u"\\\\" + computer + u"\\" + shareText + tail;
    CheckSplit(built);
    const UncParts parts = SplitUnc(built);
    Check(parts.server == u"\\\\" + computer && parts.share == shareText && parts.rest == tail);
  }

  // Sharing, then mapping back, through the fake share service.
  const bool family9x = (flags & 1) != 0;
  vorta::test::RecordingShareService shares;
  vorta::test::ReportedFamily version{family9x ? vorta::platform::PlatformWin9x : vorta::platform::PlatformWinNT};
  vorta::platform::ScopedOverride<vorta::platform::ShareService> useShares{shares};
  vorta::platform::ScopedOverride<vorta::platform::VersionQuery> useVersion{version};
  shares.computerName = computer;
  const std::size_t capacity = 1 + (flags >> 1) % 255 + ((flags & 0x80) ? 255 : 0);  // at most 255 in effect
  vorta::SitSdileni::TShortPath unc{"zbytek"};
  const vorta::TShortStringRef uncRef(unc, capacity);
  const std::int32_t answer = vorta::SitSdileni::DejSdiletAdresar(vorta::SitSdileni::TJmenoSdileni(shareName),
                                                                  vorta::SitSdileni::TShortPath(folder),
                                                                  vorta::SitSdileni::TShortPath("popis"),
                                                                  vorta::SitSdileni::TTypSdileni::TTSZapisCteni, uncRef);
  Check(answer == 0);
  const std::u16string given = family9x ? (Check(shares.added50.size() == 1), vorta::FromAnsi(shares.added50[0].netName))
                                        : (Check(shares.added502.size() == 1), shares.added502[0].netName);
  Check(given.size() <= 12);
  const std::string fullUnc = vorta::ToAnsi(u"\\\\" + computer.substr(0, 101) + u"\\" + given + u"\\");
  Check(unc.Length() <= std::min<std::size_t>(capacity, 255));
  Check(unc.View() == std::string_view(fullUnc).substr(0, std::min<std::size_t>(capacity, 255)));

  // The share's folder as the 9x service answers it.
  if (family9x) shares.folders[shares.added50[0].netName] = folder;
  const bool whole = unc.View() == fullUnc;
  if (whole && !computer.empty() && !given.empty() && computer.size() <= 101) {
    const std::u16string local = vorta::SitSdileni::LokalniCesta(vorta::FromAnsi(fullUnc.substr(0, fullUnc.size() - 1)) + tail);
    if (family9x) {
      Check(local == vorta::FromAnsi(folder) + tail);
    } else {
      Check(local == vorta::FromAnsi(fullUnc.substr(0, fullUnc.size() - 1)) + tail);
    }
  }

  // Any text maps to itself, or on the 9x family to the folder and its rest.
  const std::u16string local = vorta::SitSdileni::LokalniCesta(path);
  if (local != path) {
    Check(family9x && path.size() >= 4 && path[0] == u'\\' && local == vorta::FromAnsi(folder) + SplitUnc(path).rest);
  }
  return 0;
}
