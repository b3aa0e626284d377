// How the backup and restore routines drive one service run, and the files they handle on this
// computer. The default drives the real service; a test may put a scripted run in place for what the
// server cannot produce on demand (a start it refuses with a given code, output of a given length).
#pragma once

#include <string>

#include "platform/Facility.h"
#include "vorta/IBX.h"

namespace vorta::SpecDBFunc::detail {

class ServiceRuns {
 public:
  virtual ~ServiceRuns() = default;
  // withLogin: through AttachWithLogin (the login question), else a plain Attach.
  virtual void Attach(IBX::TIBControlAndQueryService& service, bool withLogin);
  virtual void Start(IBX::TIBControlAndQueryService& service) { service.ServiceStart(); }
  virtual bool Eof(IBX::TIBControlAndQueryService& service) { return service.Eof(); }
  virtual std::u16string NextLine(IBX::TIBControlAndQueryService& service) { return service.GetNextLine(); }
  // Raises a failure the server recorded for the run.
  virtual void Verdict(IBX::TIBControlAndQueryService& service) { service.IsServiceRunning(); }
  // The server's closing line was read.
  virtual bool Completed(IBX::TIBControlAndQueryService& service) { return service.Completed(); }
  // The routine is done with the service object (it is freed right after).
  virtual void Released(IBX::TIBControlAndQueryService&) {}
  static ServiceRuns& Default();
};

// Whether a server name as a user writes it ("", "localhost:", "host/3050", "127.0.0.1:") with the
// protocol names this computer.
bool NamesThisComputer(const std::u16string& serverName, TProtocol protocol);

// A name beside the file that nothing has yet, for a work file of this run's own: the path, ".", the
// tag, "-" and eight hexadecimal digits that no other run picks (random, with the tick counter and a
// count of this process's names). Raises when none is free.
std::u16string UnusedNameBeside(const std::u16string& path, const std::u16string& tag);

}  // namespace vorta::SpecDBFunc::detail
