// vortactl conninfo: reads an application's connection configuration as the application does at
// start (getConnectInfo) and prints the result, so that a configuration file can be checked from the
// shell before the application is run against it.
#include "Commands.h"
#include "vorta/FileRoutines.h"
#include "vorta/GlobDefs.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace g = vorta::GlobDefs;

// The application by its short name (any letter case) or its number.
bool ParseApplication(const std::u16string& text, g::TInstAplikace& app) {
  for (std::size_t i = 0; i < g::InstAplikaceStr.size(); ++i) {
    if (vorta::SameText(text, g::InstAplikaceStr[i]) || text == vorta::IntToStr(static_cast<std::int64_t>(i))) {
      app = static_cast<g::TInstAplikace>(i);
      return true;
    }
  }
  return false;
}

std::u16string ProtocolName(vorta::TProtocol protocol) {
  switch (protocol) {
    case vorta::TCP:
      return u"TCP";
    case vorta::SPX:
      return u"SPX";
    case vorta::NamedPipe:
      return u"NamedPipe";
    case vorta::Local:
      return u"Local";
  }
  return u"?";
}

void Field(std::u16string_view name, const std::u16string& value) {
  PrintLine(std::u16string(name) + std::u16string(16 - name.size(), u' ') + u"= \"" + value + u"\"");
}

std::u16string CheckApplication(const std::u16string& value) {
  g::TInstAplikace app = g::iaNedef;
  if (ParseApplication(value, app)) return {};
  return u"neznámá aplikace „" + value + u"“ (Kalos, Olm, Zeb nebo číslo 0 až 3)";
}

int ConnInfo(const Arg& application, const Arg& folderArg) {
  g::TInstAplikace app = g::iaNedef;
  ParseApplication(application.Text(), app);  // checked when the arguments were read
  // The library joins the folder and the file name as given; a folder typed in the shell rarely ends
  // with a delimiter, so the platform's is added here.
  const std::u16string folder =
      folderArg.Given() ? FolderArgument(folderArg.Text()) : std::u16string();
  const vorta::SpecDBFunc::TConnectInfo info = vorta::SpecDBFunc::getConnectInfo(app, folder);
  PrintLine(u"Soubor: " + (folder.empty() ? vorta::SpecDBFunc::GetAppPath() : folder) +
            std::u16string(g::InstAplikaceStr[app]) + u".ini");
  Field(u"ServerName", info.ServerName);
  Field(u"AliasName", info.AliasName);
  PrintLine(u"Protocol        = " + ProtocolName(info.Protocol) + u" (" + vorta::IntToStr(info.Protocol) + u")");
  PrintLine(std::u16string(u"OnServerMachine = ") + (info.OnServerMachine ? u"ano" : u"ne"));
  Field(u"SCommPath", info.SCommPath);
  Field(u"CCommPath", info.CCommPath);
  Field(u"MainSystem", info.MainSystem);
  return kDone;
}

Runner DefineConnInfo(CLI::App& command) {
  const Arg application = AddArgument(command, "aplikace", "aplikace: Kalos, Olm, Zeb nebo číslo 0 až 3");
  application.Check(&CheckApplication);
  const Arg folder = AddArgument(command, "složka", "složka s konfigurací (jinak složka programu)", Optional);
  return [=] { return ConnInfo(application, folder); };
}

const CommandRegistrar kConnInfo(
    {"conninfo", "připojení k databázi podle konfiguračního souboru aplikace", &DefineConnInfo});

}  // namespace
}  // namespace vortactl
