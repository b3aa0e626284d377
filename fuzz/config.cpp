// The application's connection configuration file with arbitrary contents. Properties: the reader
// answers what the file's name=value list holds (first line of a name wins, letter case aside); the
// protocol follows the server name; the main system is one character; the only exception is the one
// for a server name that neither is empty nor holds ":".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "vorta/Exceptions.h"
#include "vorta/GlobDefs.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::fuzz::Check;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string name = "/tmp/vorta-fuzz-config-XXXXXX";
    if (!mkdtemp(name.data())) std::abort();
    return name + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vorta::GlobDefs::TInstAplikace app = vorta::GlobDefs::iaKALOS;
  const std::string file = Folder() + vorta::ToUtf8(vorta::GlobDefs::InstAplikaceStr.at(app)) + ".ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  vorta::TStringList expected;
  expected.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
  const std::u16string serverName = expected.Values(u"ServerName");

  try {
    const vorta::SpecDBFunc::TConnectInfo info = vorta::SpecDBFunc::getConnectInfo(app, vorta::FromUtf8(Folder()));
    Check(info.AliasName == expected.Values(u"Alias"));
    Check(info.ServerName.empty() || info.ServerName == serverName);
    Check(info.Protocol == (info.ServerName.empty() ? vorta::Local : vorta::TCP));
    Check(!info.OnServerMachine || info.ServerName.empty());
    Check(info.MainSystem.size() == 1);
    Check(info.SCommPath == vorta::Trim(expected.Values(u"SCommPath")));
    Check(!info.CCommPath.empty());
  } catch (const vorta::Exception&) {
    Check(!serverName.empty() && serverName.find(u':') == std::u16string::npos);
  }
  return 0;
}
