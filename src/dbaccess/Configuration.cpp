// An application's folders and its connection configuration file. The file is a name=value text read
// whole into a string list (byte-order mark or the ANSI code page); section headers mean nothing, the
// first line of a name wins, names compare without regard to case.
#include "vorta/SpecDBFunc/Configuration.h"

#include <exception>
#include <utility>

#include "files/Paths.h"
#include "platform/CurrentProcess.h"
#include "platform/Files.h"
#include "platform/HostName.h"
#include "platform/UserInterface.h"
#include "vorta/Exceptions.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

constexpr std::u16string_view kRepairRunning =
    u"Nelze korektně provozovat tuto aplikaci, protože právě probíhá její oprava!\r\n"
    u"Prosím ukončete aplikaci a vyčkejte dokud nebude oprava systému dokončena.";
constexpr std::u16string_view kUnexpectedServerName =
    u"Neočekávané jméno serveru, není ani pro TCP/IP ani pro lokální komunikaci";
constexpr std::u16string_view kEntryMissing = u"Nelze najít metodu v knihovně pro komunikaci";
constexpr std::u16string_view kStartupFailed = u"Nelze inicializovat komunikaci přes sokety";
constexpr std::u16string_view kNameFailed = u"Nelze zjistit jméno stanice";
constexpr std::u16string_view kCleanupMissing = u"Nelze uzavřít komunikaci se sokety";

// Windows' sharing and lock violations: another process holds the file without sharing it.
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kLockViolation = 33;

std::u16string ConfigFolder(const std::u16string& path) { return path.empty() ? GetAppPath() : path; }

// The folder is joined as given: a caller's folder must end with its delimiter.
std::u16string ConfigFileName(GlobDefs::TInstAplikace app, const std::u16string& folder) {
  return folder + std::u16string(GlobDefs::InstAplikaceStr.at(app)) + u".ini";
}

// A repair of the installation holds the file open (for writing, perhaps letting others read): when
// the load fails and a probe that shares the file with no one fails with a sharing or lock violation,
// the user is told that a repair is running; any other failure is reported as the load reported it.
void LoadConfigFile(TStringList& config, const std::u16string& fileName) {
  try {
    config.LoadFromFile(fileName);
  } catch (...) {
    const std::uint32_t probe = platform::Use<platform::FileSystem>().ProbeOpenForReading(fileName);
    if (probe == kSharingViolation || probe == kLockViolation) throw Exception(std::u16string(kRepairRunning));
    throw;
  }
}

// The host name, or empty text after telling the user that it cannot be found.
std::u16string HostNameOrEmpty() {
  try {
    return GetLocalHostName();
  } catch (const Exception& e) {
    platform::Use<platform::UserInterface>().ShowMessageBox(
        0, u"Chyba při zjišťování jména stanice (" + e.Message() + u"), lze pokračovat", u"Chyba",
        platform::mb::Ok | platform::mb::IconError);
    return {};
  }
}

// The main system is kept in a single-byte short string of one character: the first character of
// the value, as the ANSI code page holds it.
std::u16string FirstCharacter(const std::u16string& value) {
  if (value.empty()) return {};
  return FromAnsi(ToAnsi(value.substr(0, 1)).substr(0, 1));
}

}  // namespace

void LoadServerConfig(GlobDefs::TInstAplikace App, std::u16string& ServerName, std::u16string& Alias,
                      bool& OnServerMachine, const std::u16string& Path) {
  OnServerMachine = false;
  TStringList config;
  LoadConfigFile(config, ConfigFileName(App, ConfigFolder(Path)));
  ServerName = config.Values(u"ServerName");
  Alias = config.Values(u"Alias");
  if (ServerName.empty()) return;

  const std::u16string hostName = HostNameOrEmpty();
  // The configured name ends with ":"; without it, it must be this computer's name exactly, letter
  // case aside (equal length rules out locale-dependent equivalences).
  const std::u16string withoutColon = ServerName.substr(0, ServerName.size() - 1);
  OnServerMachine = withoutColon.size() == hostName.size() && SameText(withoutColon, hostName);
  if (OnServerMachine || UpperCase(ServerName) == u"LOCALHOST:" || ServerName == u"127.0.0.1:") {
    ServerName.clear();
  }
}

TProtocol GetServerProtocol(const std::u16string& ServerName) {
  if (ServerName.find(u':') != std::u16string::npos) return TCP;
  if (ServerName.empty()) return Local;
  throw Exception(std::u16string(kUnexpectedServerName));
}

TConnectInfo getConnectInfo(GlobDefs::TInstAplikace App, const std::u16string& Path) {
  TConnectInfo info;
  std::u16string alias;
  LoadServerConfig(App, info.ServerName, alias, info.OnServerMachine, Path);
  info.Protocol = GetServerProtocol(info.ServerName);
  info.AliasName = std::move(alias);

  const std::u16string folder = ConfigFolder(Path);
  try {
    TStringList config;
    config.LoadFromFile(ConfigFileName(App, folder));
    info.CCommPath = Trim(config.Values(u"CCommPath"));
    info.SCommPath = Trim(config.Values(u"SCommPath"));
    info.MainSystem = FirstCharacter(Trim(config.Values(u"MainSystem")));
  } catch (const std::exception&) {
    // The connection itself is known by now; the communication folders are a convenience.
  }
  if (info.MainSystem.empty()) info.MainSystem = u"W";
  if (info.CCommPath.empty()) info.CCommPath = folder;
  return info;
}

std::u16string GetLocalHostName() {
  std::u16string name;
  switch (platform::Use<platform::HostNameQuery>().LocalHostName(name)) {
    case platform::HostNameFailure::None:
      return name;
    case platform::HostNameFailure::EntryMissing:
      throw Exception(std::u16string(kEntryMissing));
    case platform::HostNameFailure::StartupFailed:
      throw Exception(std::u16string(kStartupFailed));
    case platform::HostNameFailure::NameFailed:
      throw Exception(std::u16string(kNameFailed));
    case platform::HostNameFailure::CleanupMissing:
      throw Exception(std::u16string(kCleanupMissing));
  }
  throw Exception(std::u16string(kNameFailed));
}

std::u16string GetAppDir() {
  return files::ExcludeTrailingDelimiter(
      files::ExtractFilePath(platform::Use<platform::CurrentProcess>().ExecutablePath()));
}

std::u16string GetAppPath() { return files::IncludeTrailingDelimiter(GetAppDir()); }

std::u16string GetConfigDir() { return GetAppPath() + u"Config"; }

std::u16string GetConfigPath() { return files::IncludeTrailingDelimiter(GetConfigDir()); }

std::u16string GetDBDir(GlobDefs::TInstAplikace App) {
  std::u16string serverName, alias;
  bool onServerMachine = false;
  LoadServerConfig(App, serverName, alias, onServerMachine);
  return alias;
}

std::u16string GetDBPath(GlobDefs::TInstAplikace App) { return files::IncludeTrailingDelimiter(GetDBDir(App)); }

}  // namespace vorta::SpecDBFunc
