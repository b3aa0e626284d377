// The server kinds' name tables and the one selected kind of the process.
#include "vorta/FB_Consts.h"

#include "dbserver/Units.h"
#include "frame/ModuleState.h"

namespace vorta::FB_Consts {
namespace {

// Module state: written by SetServerType and the unit's start only, on the host's thread.
struct SelectedServer {
  // Stays stNone until SetServerType is called, and GetName then answers an empty string for every
  // name.
  TServerType kind = stNone;
};

// The reference points into the module state, so SetServerType assigns through it.
TServerType& Selected() { return frame::ModuleState<SelectedServer>().kind; }

}  // namespace

// GetName indexes these tables by TServerName, so the order of the eight entries must follow that
// enumeration.
const TServerNames InterbaseNames = {
    u"ibserver.exe",    u"ibguard.exe",       u"IB_Server",
    u"IB_Guard",        u"InterBaseServer",   u"InterBaseGuardian",
    u"SOFTWARE\\Borland\\Interbase\\CurrentVersion", u"RootDirectory",
};

const TServerNames Firebird15Names = {
    u"fbserver.exe",   u"fbguard.exe",      u"FB_Server",
    u"FB_Guard",       u"FirebirdServer",   u"FirebirdGuardian",
    u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance",
};

// Differs from the Firebird 1.5 table only in the two service names.
const TServerNames Firebird20Names = {
    u"fbserver.exe",   u"fbguard.exe",  u"FB_Server",
    u"FB_Guard",       u"FirebirdServerDefaultInstance", u"FirebirdGuardianDefaultInstance",
    u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance",
};

// Firebird 3 has one executable for the server in every mode.
const TServerNames Firebird30Names = {
    u"firebird.exe",   u"fbguard.exe",  u"FB_Server",
    u"FB_Guard",       u"FirebirdServerDefaultInstance", u"FirebirdGuardianDefaultInstance",
    u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", u"DefaultInstance",
};

TServerType GetServerType() { return Selected(); }

void SetServerType(TServerType kind) { Selected() = kind; }

std::u16string GetName(TServerName name) {
  const TServerNames* table = nullptr;
  // stFirebird20 and stFirebird25 share one table; stNone leaves the table null.
  switch (Selected()) {
    case stNone:
      break;
    case stInterbase:
      table = &InterbaseNames;
      break;
    case stFirebird15:
      table = &Firebird15Names;
      break;
    case stFirebird20:
    case stFirebird25:
      table = &Firebird20Names;
      break;
    case stFirebird30:
      table = &Firebird30Names;
      break;
  }
  // An empty string comes back for no selected kind or for an index past the table's end.
  // DBServerOperations tests for empty before it looks up windows, services or the registry key.
  if (!table || name >= table->size()) return {};
  return std::u16string((*table)[name]);
}

frame::UnitLifetime& Lifetime() {
  // Each start of the unit resets the selection to stNone, so a restarted unit does not keep the
  // previous kind.
  static frame::UnitLifetime lifetime([] { Selected() = stNone; }, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::FB_Consts
