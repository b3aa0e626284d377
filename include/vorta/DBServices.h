/// \file
/// DBServices: a few blocking operations over the Windows service control manager, for the database
/// server and its guardian installed as services: find a service by part of its name, read its state,
/// start or stop it and wait for the new state, read and change its start type.
///
/// The waits poll every 1000 ms, at most 10 times, with the hourglass shown; a start or stop that has
/// not reached its state by then answers the last state read.
///
/// Off Windows (and on the Windows 9x family) there is no service control manager: the states answer
/// ssUnknown, the queries and changes false with empty texts, FindService and GetWinSysDir empty text,
/// and nothing is ever started or stopped. A blank name still raises EServiceNotFound in DoStartService.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Exceptions.h"
#include "vorta/Export.h"

/// The Windows service control manager, for the database server and its guardian.
namespace vorta::DBServices {

/// The values 1 to 7 are the Windows service states (SERVICE_STOPPED ... SERVICE_PAUSED).
enum TSvcStatus : std::uint8_t {
  ssUnknown,          ///< the state could not be read
  ssStopped,          ///< SERVICE_STOPPED
  ssStartPending,     ///< SERVICE_START_PENDING
  ssStopPending,      ///< SERVICE_STOP_PENDING
  ssRunning,          ///< SERVICE_RUNNING
  ssContinuePending,  ///< SERVICE_CONTINUE_PENDING
  ssPausePending,     ///< SERVICE_PAUSE_PENDING
  ssPaused,           ///< SERVICE_PAUSED
  ssError             ///< the library's own start or stop request was refused
};

/// Starting a service whose name is empty or blank.
class VORTA_API EServiceNotFound : public Exception {
 public:
  using Exception::Exception;
};

/// Service type and state masks of FindService (SERVICE_WIN32, SERVICE_ACTIVE, SERVICE_STATE_ALL).
///@{
inline constexpr std::uint32_t SvcTypeWin32 = 0x30;
inline constexpr std::uint32_t SvcStateActive = 1;
inline constexpr std::uint32_t SvcStateAll = 3;
///@}

/// The Windows system folder as the system gives it (no trailing delimiter); empty when it gives none.
VORTA_API std::u16string GetWinSysDir();

/// The service's current state; ssUnknown when the manager, the service or its state cannot be read.
VORTA_API TSvcStatus GetServiceStatus(const std::u16string& ServiceName);

/// Starts a stopped service and waits until it runs (10 polls of 1000 ms). A service that is not
/// stopped is left alone and its state answered at once. ssError when the manager refuses the start;
/// the state unchanged when the service cannot be opened for starting. A blank name raises
/// EServiceNotFound ("Nelze spustit neindetifikovatelnou službu.").
VORTA_API TSvcStatus DoStartService(const std::u16string& ServiceName);

/// The mirror of DoStartService for a running service: sends the stop control and waits until the
/// service is stopped.
VORTA_API TSvcStatus DoStopService(const std::u16string& ServiceName);

/// The display name and the start type (automatic: Enabled and AutoStart; on demand: Enabled only;
/// disabled, boot or system start: neither). Answers whether the configuration was read; when it was
/// not, the out-values are empty and false.
VORTA_API bool DoQueryServiceConfig(const std::u16string& ServiceName, std::u16string& DisplayName, bool& Enabled,
                                    bool& AutoStart);

/// Sets the start type: automatic when Enabled and AutoStart, on demand when Enabled alone, disabled
/// when not Enabled. Answers whether the manager accepted the change.
VORTA_API bool DoChangeServiceConfig(const std::u16string& ServiceName, bool Enabled, bool AutoStart);

/// The name of the first service (in the manager's order) of the type and state masks whose name
/// contains NamePart, in any letter case; empty when none does or the manager cannot be reached.
/// MachineName: empty for this computer. Every service is looked at, however many are installed.
VORTA_API std::u16string FindService(const std::u16string& MachineName, std::uint32_t ServiceType,
                                     std::uint32_t ServiceState, const std::u16string& NamePart);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::DBServices
