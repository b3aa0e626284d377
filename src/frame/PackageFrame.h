// The package's start and stop as the module entry runs them. They are the library's own (hidden)
// symbols: the exported Initialize and Finalize have C names that a host's program could define as
// well, and on Linux a call through the exported name would then reach the host's routine.
#pragma once

namespace vorta::frame {

void StartUnits();
void StopUnits();

}  // namespace vorta::frame
