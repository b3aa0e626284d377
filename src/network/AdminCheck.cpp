// SecurityInfoUnit's administrator check: the token's groups compared with the Administrators SID,
// S-1-5-32-544, built from the NT authority. All the groups are read, however many the user belongs to.
#include <algorithm>
#include <new>

#include "network/Units.h"
#include "platform/AccessTokens.h"
#include "vorta/SecurityInfoUnit.h"

namespace vorta::SecurityInfoUnit {

namespace {

constexpr std::uint32_t SecurityBuiltinDomainRid = 32;
constexpr std::uint32_t DomainAliasRidAdmins = 544;

void AppendLittleEndian(platform::SidBytes& sid, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) sid.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool ListsAdministrators(platform::TokenHandle token) {
  std::vector<platform::SidBytes> groups;
  if (!platform::Use<platform::AccessTokens>().Groups(token, groups)) return false;
  const platform::SidBytes administrators = AdministratorsSid();
  // The attributes are not looked at: a disabled or deny-only membership is a membership.
  return std::find(groups.begin(), groups.end(), administrators) != groups.end();
}

}  // namespace

platform::SidBytes AdministratorsSid() {
  // The SID's binary form: revision 1, the number of sub-authorities, the authority, the
  // sub-authorities as 32-bit little-endian numbers.
  platform::SidBytes sid;
  sid.reserve(16);
  sid.push_back(1);
  sid.push_back(2);
  for (const std::uint8_t byte : SECURITY_NT_AUTHORITY.Value) sid.push_back(byte);
  AppendLittleEndian(sid, SecurityBuiltinDomainRid);
  AppendLittleEndian(sid, DomainAliasRidAdmins);
  return sid;
}

bool IsAdmin() {
  try {
    platform::AccessTokens& tokens = platform::Use<platform::AccessTokens>();
    platform::Token token;
    std::uint32_t error = tokens.OpenThreadToken(token);
    if (error == platform::tokenerror::NoToken) error = tokens.OpenProcessToken(token);
    if (error != 0) return false;
    return ListsAdministrators(token.get());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ISHandleAdministrator(std::uintptr_t aTokenHandle) {
  try {
    return ListsAdministrators(aTokenHandle);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::SecurityInfoUnit
