// SitSdileni's share routines: sharing a folder, removing a share, and mapping a UNC path of a local
// share to its folder, on the NT family through netapi32.dll (UTF-16 names, level 502) and on the 9x
// family through svrapi.dll (single-byte names, level 50). Each call loads the share library through
// the share service and frees it on every way out (the library object is owned by the call).
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "network/Units.h"
#include "platform/Shares.h"
#include "platform/System.h"
#include "platform/UserInterface.h"
#include "vorta/Exceptions.h"
#include "vorta/SitSdileni.h"
#include "vorta/Text.h"

namespace vorta::SitSdileni {

namespace {

using platform::ShareEntry;
using platform::ShareFamily;
using platform::ShareLibrary;
using platform::ShareService;
using platform::Use;

constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kDuplicateShare = 2118;  // NERR_DuplicateShare: the share is there
constexpr std::uint32_t kBufferTooSmall = 2123;  // NERR_BufTooSmall: the size probe's answer
constexpr std::size_t kShareNameLength = 12;
constexpr std::size_t kComputerNameLength = 101;
constexpr std::uint32_t kDiskTree = 0;  // STYPE_DISKTREE

constexpr std::u16string_view kCaption = u"Chyba !";
constexpr std::u16string_view kNoNetapi =
    u"Soubor NETAPI32.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
    u"spusťte instalaci znovu.";
constexpr std::u16string_view kNoSvrapi =
    u"Soubor SVRAPI.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
    u"spusťte instalaci znovu.";
constexpr std::u16string_view kNoComputerName =
    u"Nelze zjistit síťové jméno počítače!\rAsi nemáte nainstalováno sdílení souborů po síti.";

void ShowBox(std::u16string_view text) {
  Use<platform::UserInterface>().ShowMessageBox(0, std::u16string(text), std::u16string(kCaption),
                                                platform::mb::Ok);
}

void ShowSharingError(std::uint32_t status, const std::u16string& shareName) {
  ShowBox(u"Došlo k chybě :" + IntToStr(status) + u" " + Use<platform::SystemErrors>().Text(status) + u"\r" +
          u"při nastavování sdílení složky: " + shareName + u"\r" +
          u"Zkontrolujte zda máte správně nainstalovanou síť a spusťte instalaci znovu");
}

bool Succeeded(std::uint32_t status) { return status == kSuccess || status == kDuplicateShare; }

// The locale's upper case of a single-byte text, byte for byte as the system upper-cases it in place.
std::string UpperAnsi(std::string_view text) { return ToAnsi(UpperCase(FromAnsi(text))); }

// The share name the NT family's service gets: upper case, cut again to 12 characters.
std::u16string NtShareName(const TJmenoSdileni& name) {
  return UpperCase(FromAnsi(name.View())).substr(0, kShareNameLength);
}

std::u16string UncPath(const std::u16string& computer, const std::u16string& shareName) {
  return u"\\\\" + computer.substr(0, kComputerNameLength) + u"\\" + shareName + u"\\";
}

// The platform id of the system, remembered for the next call; answers false when the query failed.
bool QueryPlatform(SharingState& state) {
  platform::OsVersion version;
  if (!Use<platform::VersionQuery>().Query(version)) return false;
  state.platformId = version.platformId;
  return true;
}

// The share library of a family, ready to share: loaded, with its add and delete entries, and this
// computer's name. A missing library or name is shown to the user and answers 1; a library without
// those entries answers 0 and shows nothing.
struct SharingSetup {
  std::unique_ptr<ShareLibrary> library;  // null when sharing cannot go on; then result is the answer
  std::int32_t result = 0;
  std::u16string computer;
};

SharingSetup OpenForSharing(ShareFamily family, std::u16string_view missingLibrary) {
  ShareService& service = Use<ShareService>();
  SharingSetup setup;
  std::unique_ptr<ShareLibrary> library = service.Load(family);
  if (!library) {
    ShowBox(missingLibrary);
    setup.result = 1;
    return setup;
  }
  if (!library->Has(ShareEntry::NetShareAdd) || !library->Has(ShareEntry::NetShareDel)) return setup;
  if (!service.ComputerName(setup.computer)) {
    ShowBox(kNoComputerName);
    setup.result = 1;
    return setup;
  }
  setup.library = std::move(library);
  return setup;
}

std::int32_t ShareOnNt(const TJmenoSdileni& aJmeno, const TShortPath& aAdresar, const TShortPath& aPopis,
                       TTypSdileni aTyp, TShortStringRef aUNC) {
  SharingSetup setup = OpenForSharing(ShareFamily::Nt, kNoNetapi);
  if (!setup.library) return setup.result;
  const std::unique_ptr<ShareLibrary>& library = setup.library;
  const std::u16string& computer = setup.computer;

  SharingState& state = Sharing();
  const std::u16string name = NtShareName(aJmeno);
  state.lastStatus = library->DeleteShare(name);

  std::u16string folder = FromAnsi(aAdresar.View());
  if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  platform::ShareRecord502 record;
  record.netName = name;
  record.type = kDiskTree;
  record.remark = FromAnsi(aPopis.View());
  record.permissions = aTyp == TTypSdileni::TTSZapisCteni ? 0xFF : 0;
  record.maxUses = 0xFFFFFFFF;  // no limit
  record.currentUses = 0;
  record.path = UpperCase(folder);
  const std::uint32_t status = library->AddShare(record);
  state.lastStatus = status;
  if (!Succeeded(status)) {
    ShowSharingError(status, name);
    return static_cast<std::int32_t>(status);
  }
  aUNC.Assign(ToAnsi(UncPath(computer, name)));
  return 0;
}

std::int32_t ShareOn9x(const TJmenoSdileni& aJmeno, const TShortPath& aAdresar, const TShortPath& aPopis,
                       TTypSdileni aTyp, TShortStringRef aUNC) {
  SharingSetup setup = OpenForSharing(ShareFamily::Win9x, kNoSvrapi);
  if (!setup.library) return setup.result;
  const std::unique_ptr<ShareLibrary>& library = setup.library;
  const std::u16string& computer = setup.computer;

  SharingState& state = Sharing();
  platform::ShareRecord50 record;
  record.netName = UpperAnsi(aJmeno.View()).substr(0, kShareNameLength);
  state.lastStatus = library->DeleteShare(record.netName);

  record.type = static_cast<std::uint8_t>(kDiskTree);
  // SHI50F_PERSIST with SHI50F_RDONLY or SHI50F_FULL
  record.flags = aTyp == TTypSdileni::TTSZapisCteni ? 0x0102 : 0x0101;
  record.remark = aPopis.Str();
  std::string folder = aAdresar.Str();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  record.path = UpperAnsi(folder);
  const std::uint32_t status = library->AddShare(record);
  state.lastStatus = status;
  if (!Succeeded(status)) {
    ShowSharingError(status, FromAnsi(aJmeno.View()));
    return static_cast<std::int32_t>(status);
  }
  aUNC.Assign(ToAnsi(UncPath(computer, FromAnsi(record.netName))));
  return 0;
}

}  // namespace

UncParts SplitUnc(const std::u16string& path) {
  const std::size_t n = path.size();
  // Positions are 0-based here; a position at the end reads as the text's terminating zero.
  const auto at = [&](std::size_t i) { return i < n ? path[i] : u'\0'; };
  std::size_t i = 3;
  while (at(i) != u'\\' && i < n - 1) ++i;
  UncParts parts;
  parts.server = path.substr(0, i);
  const std::size_t shareStart = ++i;
  while (at(i) != u'\\' && i < n - 1) ++i;
  parts.share = path.substr(shareStart, i - shareStart);  // shareStart <= n: the scans stop before n
  if (at(i) != u'\\') {
    parts.share += path.back();  // the scan stopped at the last character: it belongs to the share
  } else {
    parts.rest = path.substr(i);
  }
  return parts;
}

std::int32_t DejSdiletAdresar(const TJmenoSdileni& aJmeno, const TShortPath& aAdresar, const TShortPath& aPopis,
                              TTypSdileni aTyp, TShortStringRef aUNC) {
  aUNC.Clear();
  SharingState& state = Sharing();
  // A failed query leaves the id of the last successful one: this routine does not stop for it.
  QueryPlatform(state);
  if (state.platformId == platform::PlatformWinNT) return ShareOnNt(aJmeno, aAdresar, aPopis, aTyp, aUNC);
  return ShareOn9x(aJmeno, aAdresar, aPopis, aTyp, aUNC);
}

void ZrusSdileni(const TJmenoSdileni& aJmeno) {
  SharingState& state = Sharing();
  if (!QueryPlatform(state)) RaiseLastOSError();
  ShareService& service = Use<ShareService>();
  if (state.platformId == platform::PlatformWinNT) {
    const std::unique_ptr<ShareLibrary> library = service.Load(ShareFamily::Nt);
    if (!library) return;
    if (!library->Has(ShareEntry::NetShareDel)) RaiseLastOSError();
    state.lastStatus = library->DeleteShare(NtShareName(aJmeno));
  } else {
    const std::unique_ptr<ShareLibrary> library = service.Load(ShareFamily::Win9x);
    if (!library || !library->Has(ShareEntry::NetShareDel)) return;
    state.lastStatus = library->DeleteShare(UpperAnsi(aJmeno.View()).substr(0, kShareNameLength));
  }
}

std::u16string LokalniCesta(const std::u16string& aCesta) {
  if (aCesta.empty() || aCesta[0] != u'\\') return aCesta;
  if (aCesta.size() < 4) return aCesta;  // no server part to scan for
  const UncParts parts = SplitUnc(aCesta);

  SharingState& state = Sharing();
  if (!QueryPlatform(state)) RaiseLastOSError();
  if (state.platformId == platform::PlatformWinNT) return aCesta;

  ShareService& service = Use<ShareService>();
  const std::unique_ptr<ShareLibrary> library = service.Load(ShareFamily::Win9x);
  if (!library || !library->Has(ShareEntry::NetShareGetInfo)) return aCesta;
  // The computer's name is only a precondition: the server part is not compared with it.
  std::u16string computer;
  if (!service.ComputerName(computer)) return aCesta;

  const std::string server = UpperAnsi(ToAnsi(parts.server));
  const std::string share = UpperAnsi(ToAnsi(parts.share));
  std::uint16_t needed = 0;
  if (library->ShareInfoSize(server, share, needed) != kBufferTooSmall) return aCesta;
  std::string folder;
  if (library->SharePath(server, share, needed, folder) != kSuccess) return aCesta;
  // No delimiter is added or removed: a folder that ends in "\" and a rest that starts with one
  // give a doubled delimiter.
  return FromAnsi(folder) + parts.rest;
}

SharingState& Sharing() {
  static SharingState state;
  return state;
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime([] { Sharing() = SharingState{}; }, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::SitSdileni
