// The network units' lifetimes and module state, for the frame and for tests.
#pragma once

#include <cstdint>
#include <string>

#include "frame/UnitLifetime.h"
#include "platform/AccessTokens.h"
#include "platform/Library.h"
#include "vorta/TestSiteUn.h"

namespace vorta::SitSdileni {

frame::UnitLifetime& Lifetime();

// What the share routines keep between calls. Only the platform id is read again: when the version
// query of DejSdiletAdresar fails, the routine takes the branch of the last id that a query gave
// (0, the 9x branch, after the unit's start).
struct SharingState {
  std::uint32_t platformId = 0;
  std::uint32_t lastStatus = 0;  // of the last NetShareDel or NetShareAdd
};
SharingState& Sharing();

// "\\SERVER\SHARE\rest" as LokalniCesta splits it: the server part with its leading "\\", the share
// part, and the rest from the "\" after the share on (empty when the path ends with the share). The
// path has four characters at least; the server scan starts at the fourth. When a scan reaches the
// last character, that character ends the part being scanned (so "\\PC" is the server "\\P" and the
// share "C", and "\\PC1\" the server "\\PC1" and the share "\").
struct UncParts {
  std::u16string server, share, rest;
};
UncParts SplitUnc(const std::u16string& path);

}  // namespace vorta::SitSdileni

namespace vorta::TestSiteUn {

frame::UnitLifetime& Lifetime();

// The socket library of the network test and its entry points, as NactiDLL left them; all empty when
// nothing is loaded. Shared and unguarded: one thread only.
struct LoadedSockets {
  platform::ModuleHandle library = 0;
  TFWSAStartup WSAStartup = nullptr;
  TFWSACleanup WSACleanup = nullptr;
  TFclosesocket closesocket = nullptr;
  TFsocket socket = nullptr;
  TFWSAGetLastError WSAGetLastError = nullptr;
};
LoadedSockets& Sockets();

}  // namespace vorta::TestSiteUn

namespace vorta::SecurityInfoUnit {

frame::UnitLifetime& Lifetime();

// S-1-5-32-544 in its binary form, as AllocateAndInitializeSid builds it.
platform::SidBytes AdministratorsSid();

}  // namespace vorta::SecurityInfoUnit
