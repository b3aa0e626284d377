// What the backup and restore routines need to know of this computer: whether a server name names it
// (then the routines see the files the server writes), and free names for their work files.
#include <atomic>
#include <random>

#include "dbaccess/BackupRestoreRuns.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc::detail {

bool NamesThisComputer(const std::u16string& serverName, TProtocol protocol) {
  if (protocol == Local) return true;
  std::u16string host = Trim(serverName);
  while (!host.empty() && host.back() == u':') host.pop_back();
  // "host/port" names a port; a name in brackets is an IPv6 address
  if (const auto slash = host.find(u'/'); slash != std::u16string::npos) host.resize(slash);
  if (host.size() > 2 && host.front() == u'[' && host.back() == u']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return protocol == Local;
  if (SameText(host, u"localhost") || host == u"127.0.0.1" || host == u"::1") return true;
  try {
    return SameText(host, GetLocalHostName());
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// Two runs at once, in this process or in two, must never pick one name: each run removes its work
// file after a failure, and a shared one would be removed under the other run's server.
std::uint32_t NameNumber() {
  static std::atomic<std::uint32_t> count{0};
  static const std::uint32_t seed = [] {
    try {
      return std::random_device()();
    } catch (const std::exception&) {
      return 0u;
    }
  }();
  std::uint32_t n = seed ^ platform::Use<platform::Clock>().TickCount() ^ (count.fetch_add(1) * 0x9E3779B9u);
  n ^= n >> 16;
  n *= 0x7FEB352Du;
  n ^= n >> 15;
  return n;
}

}  // namespace

std::u16string UnusedNameBeside(const std::u16string& path, const std::u16string& tag) {
  platform::FileSystem& files = platform::Use<platform::FileSystem>();
  for (int attempt = 0; attempt < 100; ++attempt) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string candidate = path + u"." + tag + u"-";
    const std::uint32_t n = NameNumber();
    for (int shift = 28; shift >= 0; shift -= 4) candidate += kHex[(n >> shift) & 0xF];
    if (files.KindOf(candidate) == platform::FileSystem::EntryKind::Missing) return candidate;
  }
  throw Exception(u"Pro pracovní soubor vedle \"" + path + u"\" se nenašlo volné jméno");
}

}  // namespace vorta::SpecDBFunc::detail
