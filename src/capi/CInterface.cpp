// The C interface (vorta/vorta.h): each function converts its arguments, calls the C++ routine that
// does the work, catches whatever it raises and answers a status. Nothing here decides anything the
// C++ routines decide; what is added is only what a caller of a status-answering function needs: a
// failure the C++ routine answers with false or an empty text becomes a status with a message, and
// texts that a routine would cut or change on the way are refused instead.
#define VORTA_C_BUILDING
#include "vorta/vorta.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "vorta/DBServerOperations.h"
#include "vorta/DBServices.h"
#include "vorta/DateTime.h"
#include "vorta/DateTimeDefs.h"
#include "vorta/Exceptions.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/FmtDateStr.h"
#include "vorta/BrowseForFolderUn.h"
#include "vorta/IBX.h"
#include "vorta/InstallFunc.h"
#include "vorta/RegUtils.h"
#include "vorta/SecurityInfoUnit.h"
#include "vorta/SitSdileni.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/TestSiteUn.h"
#include "vorta/Text.h"
#include "vorta/Version.h"

#ifndef _WIN32
#include "core/FileNameBytes.h"
#endif

namespace vorta::capi {
namespace {

using Text = std::basic_string<vorta_char>;

// The calling thread's message of its last failure.
thread_local std::u16string lastMessage;

// Thrown through the library's routines when the caller's callback asks to cancel.
struct Cancelled {};

// Converts a caller's text to UTF-16. A null pointer gives the empty text, so every function here
// treats a null text and an empty one alike.
std::u16string In(const vorta_char* text) {
  if (!text) return {};
#ifdef _WIN32
  // The reinterpret_cast below reads the caller's units directly as char16_t, up to the first
  // zero. That is only valid while both types have the same size, so the build stops otherwise.
  static_assert(sizeof(vorta_char) == sizeof(char16_t));
  return std::u16string(reinterpret_cast<const char16_t*>(text));
#else
  // Names on Linux are bytes: those that are no UTF-8 come back unchanged (core/FileNameBytes.h).
  return FileNameFromBytes(text);
#endif
}

// Converts a text back for the caller, for callbacks and output buffers. On Windows each unit is
// carried over unchanged; elsewhere FileNameToBytes gives bytes, so lengths seen by the caller
// count those bytes, not UTF-16 units.
Text Out(const std::u16string& text) {
#ifdef _WIN32
  return Text(text.begin(), text.end());
#else
  return FileNameToBytes(text);
#endif
}

// Stores the message for vorta_last_error_message on the calling thread, replacing any earlier
// one, and passes the status through so callers can write return Fail(...).
int Fail(int status, std::u16string message) {
  lastMessage = std::move(message);
  return status;
}

int InvalidArgument(const std::u16string& message) { return Fail(VORTA_E_INVALID_ARGUMENT, message); }

// An operating system's code as a status; one that does not fit a positive int has no code here.
int SystemStatus(std::uint32_t code) {
  // Zero is no failure code, and a code above INT_MAX would turn negative as an int; both become
  // VORTA_E_FAILED. Example: 5 stays 5, while 3000000000 exceeds 2147483647 and becomes
  // VORTA_E_FAILED.
  return code != 0 && code <= static_cast<std::uint32_t>(INT_MAX) ? static_cast<int>(code) : VORTA_E_FAILED;
}

// Runs the body and answers its status; every exception becomes a status and the thread's message.
template <class Body>
int Answer(Body&& body) {
  // The catch clauses are tried in order, so an exception matched by an earlier, narrower clause
  // never reaches Exception, std::exception or the final catch-all.
  try {
    const int status = body();
    // Only a success clears the message, so a later vorta_last_error_message never reports a stale
    // failure. A failing status that the body built with Fail keeps the message the body set.
    if (status == VORTA_OK) lastMessage.clear();
    return status;
  } catch (const Cancelled&) {
    return Fail(VORTA_E_CANCELLED, u"Operace byla zrušena.");
  } catch (const IBX::EIBError& e) {
    // Only a positive server error code is passed on as the status; zero or a negative code
    // becomes VORTA_E_FAILED.
    return Fail(e.IBErrorCode() > 0 ? e.IBErrorCode() : VORTA_E_FAILED, e.Message());
  } catch (const EOSError& e) {
    return Fail(SystemStatus(e.ErrorCode()), e.Message());
  } catch (const EFileStreamError& e) {
    return Fail(SystemStatus(e.OSErrorCode()), e.Message());
  } catch (const ERegistryException& e) {
    return Fail(SystemStatus(e.OSErrorCode()), e.Message());
  } catch (const EConvertError& e) {
    return Fail(VORTA_E_INVALID_ARGUMENT, e.Message());
  } catch (const Exception& e) {
    return Fail(VORTA_E_FAILED, e.Message());
  } catch (const std::bad_alloc&) {
    return Fail(VORTA_E_OUT_OF_MEMORY, u"Nedostatek paměti.");
  } catch (const std::exception& e) {
    // The standard exception's text is read as UTF-8.
    return Fail(VORTA_E_FAILED, FromUtf8(e.what()));
  } catch (...) {
    return Fail(VORTA_E_FAILED, u"Neznámá chyba.");
  }
}

// The same, where even the message of a failure cannot be made (no memory): nothing leaves.
template <class Body>
int Guard(Body&& body) noexcept {
  // The handlers in Answer build message strings, and that can itself throw when memory is short.
  // This second layer catches that and clears the message, so no half-made or stale text is left.
  // Being noexcept, nothing crosses into the C caller.
  try {
    return Answer(std::forward<Body>(body));
  } catch (...) {
    lastMessage.clear();
    return VORTA_E_OUT_OF_MEMORY;
  }
}

// A function with one answer: a null pointer for it is refused, else it gets what compute gives.
template <class T, class Compute>
int GuardAnswer(T* answer, const char16_t* name, Compute&& compute) noexcept {
  // The pointer is checked before compute runs, so a null answer never starts the work. The result
  // goes through static_cast to T; for example, a bool from IsAdmin arrives as 1 or 0 in the
  // caller's int.
  return Guard([&] {
    if (!answer) return InvalidArgument(u"Chybí argument " + std::u16string(name) + u".");
    *answer = static_cast<T>(compute());
    return VORTA_OK;
  });
}

// A required pointer of the caller's.
template <class T>
bool Missing(const T* pointer, const char16_t* name, int& status) {
  // Answers true and sets status on a null pointer. Callers chain several checks with ||, so the
  // first missing name is reported and the later checks are skipped.
  if (pointer) return false;
  status = InvalidArgument(u"Chybí argument " + std::u16string(name) + u".");
  return true;
}

// The text into the caller's buffer, as the header says; the status without a message.
int CopyOut(const std::u16string& text, vorta_char* buffer, unsigned int* size) {
  // With no size pointer there is nowhere to report a needed length. The status carries no message
  // here; PutText adds one.
  if (!size) return VORTA_E_INVALID_ARGUMENT;
  const Text out = Out(text);
  // needed adds one for the terminating zero, so a length of UINT_MAX or more could not be
  // expressed in *size and is refused.
  if (out.size() >= UINT_MAX) return VORTA_E_FAILED;
  const auto needed = static_cast<unsigned int>(out.size() + 1);
  // A null buffer acts as a size query. Example: a 5-unit text with *size 5 gives needed 6, *size
  // is set to 6, and VORTA_E_BUFFER_TOO_SMALL is returned with the buffer untouched. With *size 6
  // the 5 units and a zero are written, and *size becomes 5.
  if (!buffer || *size < needed) {
    *size = needed;
    return VORTA_E_BUFFER_TOO_SMALL;
  }
  out.copy(buffer, out.size());
  buffer[out.size()] = vorta_char(0);
  *size = needed - 1;
  return VORTA_OK;
}

// The same, with the thread's message of a failure.
int PutText(const std::u16string& text, vorta_char* buffer, unsigned int* size) {
  // Gives each CopyOut status its message. On VORTA_E_BUFFER_TOO_SMALL, *size already holds the
  // needed count, so the message can name it.
  switch (const int status = CopyOut(text, buffer, size)) {
    case VORTA_OK:
      return status;
    case VORTA_E_INVALID_ARGUMENT:
      return InvalidArgument(u"Chybí argument size.");
    case VORTA_E_BUFFER_TOO_SMALL:
      return Fail(status, u"Vyrovnávací paměť je příliš malá, je potřeba " + IntToStr(*size) + u" znaků.");
    default:
      return Fail(status, u"Text je příliš dlouhý.");
  }
}

// A text for a routine that takes the ANSI code page, refused when the code page cannot hold it.
bool ToAnsiExactly(const std::u16string& text, std::string& ansi) {
  // A round trip: if converting back does not give the same text, the code page lost or changed
  // characters. The text is then refused rather than handed to the routine altered.
  ansi = ToAnsi(text);
  return FromAnsi(ansi) == text;
}

int NotAnsi(const std::u16string& text) {
  return InvalidArgument(u"Text „" + text + u"“ nelze zapsat v kódové stránce systému.");
}

// The caller's progress callback for a routine whose report answers whether to go on.
class ProgressAsking {
 public:
  // The callback may be null; reports are then only recorded, never passed on.
  ProgressAsking(vorta_progress_fn callback, void* data) : function(callback), context(data) {}

  vorta_progress_fn function;
  void* context;
  // Once set it stays set. Every later report answers false without calling the caller again, and
  // RunStatus reads it to tell a cancel from a failure.
  bool cancelled = false;
  std::u16string lastProblem;  // the last line reported with a negative code

  // The returned function captures this, so the object must outlive every use the routine makes of
  // it; the backup and restore functions keep it as a local for the whole call. A negative percent
  // is recorded even when there is no callback. A nonzero answer from the caller means cancel, and
  // the routine receives true to go on.
  TShowProgressFunc Callback() {
    return [this](std::int32_t percent, const std::u16string& text) {
      if (percent < 0) lastProblem = text;
      if (!function || cancelled) return !cancelled;
      const Text out = Out(text);
      cancelled = function(context, percent, out.c_str()) != 0;
      return !cancelled;
    };
  }
};

// The caller's progress callback for a routine whose report cannot stop it: a cancel is thrown.
TShowProgress ProgressOrCancel(vorta_progress_fn function, void* context) {
  // Without a callback the routine gets an empty report function and runs unreported. A nonzero
  // answer throws Cancelled out through the library routine, and Answer turns it into
  // VORTA_E_CANCELLED.
  if (!function) return {};
  return [function, context](std::int32_t percent, const std::u16string& text) {
    const Text out = Out(text);
    if (function(context, percent, out.c_str()) != 0) throw Cancelled{};
  };
}

// A database server as the caller names it: empty for the local protocol, else "host:" by TCP.
struct Server {
  std::u16string name;
  TProtocol protocol;
};

// Example: " db1 " is trimmed to "db1" and becomes "db1:" by TCP; "db1:" stays as it is; blanks
// alone give the empty name with Local.
Server ServerOf(const vorta_char* text) {
  std::u16string name = Trim(In(text));
  if (name.empty()) return {name, Local};
  if (name.back() != u':') name += u':';
  return {name, TCP};
}

// The status of a long database run that answers false for a cancel and for a failure it reported.
int RunStatus(bool finished, const ProgressAsking& asking, const std::u16string& what) {
  // A cancel is checked first, so a run the caller stopped reports VORTA_E_CANCELLED even if
  // problem lines came before. Otherwise the last line reported with a negative code is the
  // message, else a general one.
  if (finished) return VORTA_OK;
  if (asking.cancelled) return Fail(VORTA_E_CANCELLED, what + u" byla zrušena.");
  return Fail(VORTA_E_FAILED, asking.lastProblem.empty() ? what + u" se nezdařila." : asking.lastProblem);
}

// A path the routine must have: the empty one would name the current folder, or the root.
bool NoPath(const std::u16string& path, const char16_t* name, int& status) {
  // Trimming refuses a path of blanks alone too, though the routine still receives the untrimmed
  // text.
  if (!Trim(path).empty()) return false;
  status = InvalidArgument(u"Chybí cesta " + std::u16string(name) + u".");
  return true;
}

// A registry root by its name; an unknown name is refused.
bool RootKey(const vorta_char* name, RegUtils::TRootKey& root, int& status) {
  const std::u16string text = In(name);
  // A zero from DecodeRegRootKey is taken as an unknown name.
  root = RegUtils::DecodeRegRootKey(text);
  if (root != 0) return true;
  status = InvalidArgument(u"Neznámý kořenový klíč registru „" + text + u"“.");
  return false;
}

// Starts or stops a service (change) and answers whether it reached the wanted state; *state the
// last state read (the library's refusal, ssError, is no state of the service's: unknown).
int ServiceTo(const vorta_char* service, int* state, DBServices::TSvcStatus (*change)(const std::u16string&),
              DBServices::TSvcStatus wanted, const char16_t* verb) {
  // *state is checked before the service is touched, and it is written before the comparison, so
  // the caller learns the last state on failure as well. The message repeats that state's number.
  int status = VORTA_OK;
  if (Missing(state, u"state", status)) return status;
  const std::u16string name = In(service);
  const DBServices::TSvcStatus reached = change(name);
  *state = reached == DBServices::ssError ? DBServices::ssUnknown : reached;
  if (reached == wanted) return VORTA_OK;
  return Fail(VORTA_E_FAILED,
              u"Službu „" + name + u"“ se nepodařilo " + verb + u" (stav " + IntToStr(*state) + u").");
}

// The network check keeps the socket library as state of one thread; callers of the C interface
// may come from several.
std::mutex networkCheck;

}  // namespace
}  // namespace vorta::capi

using namespace vorta;
using namespace vorta::capi;

extern "C" {

// ---- The library and its errors ----

unsigned int VORTA_CALL vorta_version(void) {
  // Packs the version as Major*10000 + Minor*100 + Patch; for example, 2.5.13 gives 20513. Minor
  // and Patch each take two decimal digits, so the number only decodes uniquely while both stay
  // below 100.
  const TLibraryVersion v = LibraryVersion();
  return static_cast<unsigned int>(v.Major * 10000 + v.Minor * 100 + v.Patch);
}

int VORTA_CALL vorta_last_error_message(vorta_char* buffer, unsigned int* size) {
  try {
    // Not run through Guard: a success there would clear the message, and a failure would replace
    // it. Reading therefore leaves the message in place, so a size query can be followed by the
    // real copy. Only the conversion can throw here.
    return CopyOut(lastMessage, buffer, size);  // keeps the message, whatever it answers
  } catch (...) {
    return VORTA_E_OUT_OF_MEMORY;
  }
}

// ---- Dates ----

int VORTA_CALL vorta_encode_date(int year, int month, int day, double* date) {
  return Guard([&] {
    int status = VORTA_OK;
    if (Missing(date, u"date", status)) return status;
    // TryEncodeDate answers false for a date that does not exist, such as 30.2.2023, and *date is
    // then not used by the caller.
    if (!TryEncodeDate(year, month, day, *date)) {
      return InvalidArgument(u"Datum " + IntToStr(day) + u"." + IntToStr(month) + u"." + IntToStr(year) +
                             u" neexistuje.");
    }
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_decode_date(double date, int* year, int* month, int* day) {
  return Guard([&] {
    int status = VORTA_OK;
    // All three pointers are checked before any is written, so on a missing one none of the
    // caller's values changes.
    if (Missing(year, u"year", status) || Missing(month, u"month", status) || Missing(day, u"day", status)) {
      return status;
    }
    const TDateParts parts = DecodeDate(date);
    *year = parts.Year;
    *month = parts.Month;
    *day = parts.Day;
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_parse_date(const vorta_char* text, const vorta_char* pattern, double* date) {
  // Whatever FormatStrToDate throws for text that does not fit the pattern becomes the status
  // through Guard, and *date is then left as it was.
  return GuardAnswer(date, u"date", [&] { return FmtDateStr::FormatStrToDate(In(text), In(pattern)); });
}

int VORTA_CALL vorta_week_dates(double date, double* week) {
  return Guard([&] {
    int status = VORTA_OK;
    if (Missing(week, u"week", status)) return status;
    const DateTimeDefs::TWeekDates dates = DateTimeDefs::FindWeekDates(date);
    // Writes dates.size() values, so the caller's array needs at least that many elements.
    for (std::size_t i = 0; i < dates.size(); ++i) week[i] = dates[i];
    return VORTA_OK;
  });
}

// ---- File versions ----

int VORTA_CALL vorta_file_version(const vorta_char* path, unsigned int* version_ms, unsigned int* version_ls) {
  return Guard([&] {
    int status = VORTA_OK;
    // Both outputs are checked before the file is read, so a missing pointer costs no file access.
    if (Missing(version_ms, u"version_ms", status) || Missing(version_ls, u"version_ls", status)) return status;
    const FileRoutines::TFileVersionInfo info = FileRoutines::FRGetFileVersion(In(path));
    *version_ms = info.fviFixedInfo.dwFileVersionMS;
    *version_ls = info.fviFixedInfo.dwFileVersionLS;
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_file_version_string(const vorta_char* path, int which, vorta_char* buffer, unsigned int* size) {
  return Guard([&] {
    // which indexes fviDesc, so it is bounded before the cast to size_t; a negative value can
    // never become a huge index.
    if (which < 0 || which >= static_cast<int>(FileRoutines::VerInfoTypeCount)) {
      return InvalidArgument(u"Neznámý údaj o verzi: " + IntToStr(which) + u".");
    }
    int status = VORTA_OK;
    // size is checked before the file is read, so the work is skipped when the answer could not be
    // delivered.
    if (Missing(size, u"size", status)) return status;
    const FileRoutines::TFileVersionInfo info = FileRoutines::FRGetFileVersion(In(path));
    return PutText(info.fviDesc[static_cast<std::size_t>(which)], buffer, size);
  });
}

int VORTA_CALL vorta_compare_file_versions(const vorta_char* first, const vorta_char* second, int* result) {
  return GuardAnswer(result, u"result", [&] {
    const FileRoutines::TFileVersionInfo a = FileRoutines::FRGetFileVersion(In(first));
    const FileRoutines::TFileVersionInfo b = FileRoutines::FRGetFileVersion(In(second));
    // The comparison's int is passed through as the caller's result; its sign convention is the
    // one FRCompareFilesVersion gives.
    return FileRoutines::FRCompareFilesVersion(a, b);
  });
}

int VORTA_CALL vorta_version_text(unsigned int version_ms, unsigned int version_ls, int zero_padded,
                                  vorta_char* buffer, unsigned int* size) {
  return Guard([&] {
    // Any nonzero zero_padded counts as true.
    return PutText(FileRoutines::FRFileVersionToText(version_ms, version_ls, zero_padded != 0), buffer, size);
  });
}

// ---- Copying and deleting ----

int VORTA_CALL vorta_copy_file(const vorta_char* source, const vorta_char* target, unsigned int attributes,
                               int overwrite, int check_space) {
  return Guard([&] {
    const std::u16string from = In(source);
    const std::u16string to = In(target);
    int status = VORTA_OK;
    if (NoPath(from, u"source", status) || NoPath(to, u"target", status)) return status;
    // check_space selects the CheckEx variant. Neither routine's return value is read, so only a
    // thrown exception reports a failure.
    if (check_space) {
      FileRoutines::FRAttribCopyFileCheckEx(from.c_str(), to.c_str(), attributes, overwrite != 0);
    } else {
      FileRoutines::FRAttribCopyFileEx(from.c_str(), to.c_str(), attributes, overwrite != 0);
    }
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_copy_folder(const vorta_char* source, const vorta_char* target, int whole_tree, int attributes,
                                 vorta_progress_fn progress, void* context) {
  return Guard([&] {
    const std::u16string from = In(source);
    const std::u16string to = In(target);
    int status = VORTA_OK;
    if (NoPath(from, u"source", status) || NoPath(to, u"target", status)) return status;
    // The progress function may throw Cancelled from inside FRCopyDirList; the last argument is
    // passed default-constructed.
    FileRoutines::FRCopyDirList(from, to, whole_tree != 0, attributes, ProgressOrCancel(progress, context), {});
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_delete_file(const vorta_char* path) {
  return Guard([&] {
    const std::u16string file = In(path);
    int status = VORTA_OK;
    if (NoPath(file, u"path", status)) return status;
    // Only an exception from FRDeleteFile makes this fail; nothing else is checked after the call.
    FileRoutines::FRDeleteFile(file);
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_delete_folder(const vorta_char* path) {
  return Guard([&] {
    const std::u16string folder = In(path);
    int status = VORTA_OK;
    if (NoPath(folder, u"path", status)) return status;
    FileRoutines::FRDeleteAnyDir(folder);
    return VORTA_OK;
  });
}

// ---- Replace on restart and shared libraries ----

int VORTA_CALL vorta_replace_on_restart(const vorta_char* source, const vorta_char* destination,
                                        int* restart_needed) {
  return Guard([&] {
    int status = VORTA_OK;
    if (Missing(restart_needed, u"restart_needed", status)) return status;
    const std::u16string from = In(source);
    const std::u16string to = In(destination);
    bool needed = false;
    // needed starts false, so the caller gets 0 unless the routine sets it.
    FileRoutines::FRTryBeforeReboot(from.c_str(), to.c_str(), needed);
    *restart_needed = needed ? 1 : 0;
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_shared_file_usage(const vorta_char* path, int increment, int* unused) {
  // Any nonzero increment counts as true; the routine's answer is stored as the caller's int.
  return GuardAnswer(unused, u"unused",
                     [&] { return FileRoutines::FRHandleRefCountForSharedDLLs(In(path), increment != 0); });
}

// ---- Disks, folders and the system ----

int VORTA_CALL vorta_disk_free_space(const vorta_char* path, vorta_int64* bytes) {
  return GuardAnswer(bytes, u"bytes", [&] { return FileRoutines::FRGetDiskFreeSpace(In(path)); });
}

int VORTA_CALL vorta_disk_size(const vorta_char* path, vorta_int64* bytes) {
  return GuardAnswer(bytes, u"bytes", [&] { return FileRoutines::FRGetDiskSize(In(path)); });
}

int VORTA_CALL vorta_special_folder(int folder, vorta_char* buffer, unsigned int* size) {
  return Guard([&] {
    // Only values from frsfPersonal through frsfCommonDocuments reach the cast below.
    if (folder < FileRoutines::frsfPersonal || folder > FileRoutines::frsfCommonDocuments) {
      return InvalidArgument(u"Neznámá systémová složka: " + IntToStr(folder) + u".");
    }
    const std::u16string path =
        FileRoutines::FRGetSpecialFolderPath(static_cast<FileRoutines::TFRSpecialFolder>(folder));
    // An empty path is reported as a failure rather than copied out as an empty text.
    if (path.empty()) return Fail(VORTA_E_FAILED, u"Systém neuvádí složku " + IntToStr(folder) + u".");
    return PutText(path, buffer, size);
  });
}

int VORTA_CALL vorta_windows_version(int* version) {
  return GuardAnswer(version, u"version", [] { return FileRoutines::FRGetWinVersion(); });
}

int VORTA_CALL vorta_is_admin(int* is_admin) {
  return GuardAnswer(is_admin, u"is_admin", [] { return SecurityInfoUnit::IsAdmin(); });
}

int VORTA_CALL vorta_check_network(const vorta_char* hint_tcpip, const vorta_char* hint_library) {
  return Guard([&] {
    // release is declared after the lock, so it is destroyed first: the socket library is released
    // while the mutex is still held, whether the check returns or throws.
    const std::lock_guard<std::mutex> lock(networkCheck);
    // The socket library is let go again whatever the check found: the caller keeps no use of it.
    struct Release {
      // A destructor runs on both a normal return and an exception from OtestujSit.
      ~Release() { TestSiteUn::UvolniDLL(); }
    } release;
    TestSiteUn::OtestujSit(In(hint_tcpip), In(hint_library));
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_browse_for_folder(const vorta_char* caption, const vorta_char* initial, vorta_char* buffer,
                                       unsigned int* size, int* chosen) {
  return Guard([&] {
    int status = VORTA_OK;
    // Both pointers are checked before the dialog opens. folder starts as the initial folder and
    // receives the choice.
    if (Missing(size, u"size", status) || Missing(chosen, u"chosen", status)) return status;
    std::u16string folder = In(initial);
    *chosen = BrowseForFolderUn::Browse(folder, In(caption)) ? 1 : 0;
    // When nothing was chosen, the buffer and *size stay untouched and the status is still
    // VORTA_OK.
    return *chosen ? PutText(folder, buffer, size) : VORTA_OK;
  });
}

// ---- Registry and shortcuts ----

int VORTA_CALL vorta_registry_read(const vorta_char* root, const vorta_char* key, const vorta_char* name,
                                   vorta_char* buffer, unsigned int* size) {
  return Guard([&] {
    RegUtils::TRootKey rootKey = 0;
    int status = VORTA_OK;
    // The root name is checked first, so an unknown one is refused before anything is read.
    if (!RootKey(root, rootKey, status)) return status;
    // A value that reads as empty is copied out as an empty text with VORTA_OK.
    return PutText(InstallFunc::LoadRegistryString(In(root), In(key), In(name)), buffer, size);
  });
}

int VORTA_CALL vorta_registry_write(const vorta_char* root, const vorta_char* key, const vorta_char* name,
                                    const vorta_char* value) {
  return Guard([&] {
    RegUtils::TRootKey rootKey = 0;
    int status = VORTA_OK;
    if (!RootKey(root, rootKey, status)) return status;
    RegUtils::AddToRegistr(rootKey, In(key), In(name), In(value));
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_registry_delete_key(const vorta_char* root, const vorta_char* key) {
  return Guard([&] {
    RegUtils::TRootKey rootKey = 0;
    int status = VORTA_OK;
    if (!RootKey(root, rootKey, status)) return status;
    RegUtils::DeleteFromRegistr(rootKey, In(key));
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_create_shortcut(const vorta_char* link_path, const vorta_char* target,
                                     const vorta_char* arguments) {
  return Guard([&] {
    const std::u16string link = In(link_path);
    const std::u16string to = In(target);
    const std::u16string args = In(arguments);
    std::string ansiLink, ansiTarget, ansiArgs;
    // The texts are checked in the order link, target, arguments, and the first that the code page
    // cannot hold is named in the message.
    if (!ToAnsiExactly(link, ansiLink)) return NotAnsi(link);
    if (!ToAnsiExactly(to, ansiTarget)) return NotAnsi(to);
    if (!ToAnsiExactly(args, ansiArgs)) return NotAnsi(args);
    // The two empty texts fill the routine's other parameters; a false answer becomes
    // VORTA_E_FAILED with the link's name.
    if (!RegUtils::VytvorLNK(ansiLink, "", ansiTarget, ansiArgs, "")) {
      return Fail(VORTA_E_FAILED, u"Zástupce „" + link + u"“ se nepodařilo vytvořit.");
    }
    return VORTA_OK;
  });
}

// ---- Sharing and access rights ----

int VORTA_CALL vorta_share_folder(const vorta_char* name, const vorta_char* folder, const vorta_char* remark,
                                  int read_write, vorta_char* buffer, unsigned int* size) {
  return Guard([&] {
    int status = VORTA_OK;
    // size is checked before the folder is shared, so a missing pointer never leaves a share made
    // whose UNC path the caller could not receive.
    if (Missing(size, u"size", status)) return status;
    const std::u16string shareName = In(name);
    const std::u16string path = In(folder);
    const std::u16string note = In(remark);
    std::string ansiName, ansiPath, ansiNote;
    if (!ToAnsiExactly(shareName, ansiName)) return NotAnsi(shareName);
    if (!ToAnsiExactly(path, ansiPath)) return NotAnsi(path);
    if (!ToAnsiExactly(note, ansiNote)) return NotAnsi(note);
    // The share routine cuts longer texts; a cut folder would share another folder.
    if (ansiName.empty() || ansiName.size() > SitSdileni::TJmenoSdileni::MaxLength) {
      return InvalidArgument(u"Jméno sdílení musí mít 1 až 12 znaků.");
    }
    if (ansiPath.size() > SitSdileni::TShortPath::MaxLength || ansiNote.size() > SitSdileni::TShortPath::MaxLength) {
      return InvalidArgument(u"Cesta ke složce i popis sdílení smějí mít nejvýše 255 znaků.");
    }
    SitSdileni::TShortPath unc;
    const std::int32_t result = SitSdileni::DejSdiletAdresar(
        SitSdileni::TJmenoSdileni(ansiName), SitSdileni::TShortPath(ansiPath), SitSdileni::TShortPath(ansiNote),
        read_write ? SitSdileni::TTypSdileni::TTSZapisCteni : SitSdileni::TTypSdileni::TTSPouzeCteni, unc);
    // Success needs both result 0 and a non-empty UNC path; result 0 with an empty path is
    // reported separately below.
    if (result == 0 && !unc.Empty()) return PutText(FromAnsi(unc.View()), buffer, size);
    const std::u16string message = u"Složku „" + path + u"“ se nepodařilo sdílet jako " + shareName;
    if (result == 0) return Fail(VORTA_E_FAILED, message + u": systém sdílení nenabízí.");
    if (result == 1) return Fail(VORTA_E_FAILED, message + u": chybí knihovna sdílení nebo jméno počítače.");
    // Other results are taken as system codes. A negative one becomes a uint32 above INT_MAX and
    // so VORTA_E_FAILED; for example, -1 becomes 4294967295.
    return Fail(SystemStatus(static_cast<std::uint32_t>(result)), message + u" (chyba " + IntToStr(result) + u").");
  });
}

int VORTA_CALL vorta_unshare_folder(const vorta_char* name) {
  return Guard([&] {
    const std::u16string shareName = In(name);
    std::string ansiName;
    if (!ToAnsiExactly(shareName, ansiName)) return NotAnsi(shareName);
    // The same bounds as for sharing, so the name given to ZrusSdileni is never cut.
    if (ansiName.empty() || ansiName.size() > SitSdileni::TJmenoSdileni::MaxLength) {
      return InvalidArgument(u"Jméno sdílení musí mít 1 až 12 znaků.");
    }
    SitSdileni::ZrusSdileni(SitSdileni::TJmenoSdileni(ansiName));
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_add_access_rights(const vorta_char* object, const vorta_char* account, int is_share,
                                       unsigned int access_mask) {
  return Guard([&] {
    const std::u16string name = In(object);
    const std::u16string who = In(account);
    // is_share counts any nonzero as true; a false answer from the routine becomes VORTA_E_FAILED.
    if (!SitSdileni::AddAccessRights(name, who, is_share != 0, access_mask)) {
      return Fail(VORTA_E_FAILED, u"Účtu „" + who + u"“ se nepodařilo přidat práva k „" + name + u"“.");
    }
    return VORTA_OK;
  });
}

// ---- The database server and services ----

int VORTA_CALL vorta_select_server_kind(int kind) {
  return Guard([&] {
    // Only values from stNone through stFirebird30 reach the cast.
    if (kind < FB_Consts::stNone || kind > FB_Consts::stFirebird30) {
      return InvalidArgument(u"Neznámý druh serveru: " + IntToStr(kind) + u".");
    }
    FB_Consts::SetServerType(static_cast<FB_Consts::TServerType>(kind));
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_server_status(int* server_running, int* guardian_running) {
  return Guard([&] {
    int status = VORTA_OK;
    if (Missing(server_running, u"server_running", status) || Missing(guardian_running, u"guardian_running", status)) {
      return status;
    }
    *server_running = DBServerOperations::IsServerRunningExt() ? 1 : 0;
    *guardian_running = DBServerOperations::IsGuardRunningExt() ? 1 : 0;
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_start_server(int as_service, int with_guardian) {
  return Guard([&] {
    DBServerOperations::StartDBServer(as_service != 0, with_guardian != 0);
    // Success is judged by whether the server runs afterwards, not by anything StartDBServer
    // answers.
    if (!DBServerOperations::IsServerRunningExt()) return Fail(VORTA_E_FAILED, u"Databázový server se nespustil.");
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_stop_server(void) {
  return Guard([&] {
    DBServerOperations::StopDBServer();
    // Likewise, stopping succeeds only if the server is no longer seen running afterwards.
    if (DBServerOperations::IsServerRunningExt()) return Fail(VORTA_E_FAILED, u"Databázový server stále běží.");
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_service_status(const vorta_char* service, int* state) {
  // The state is passed through as GetServiceStatus gives it; unlike ServiceTo, no value is mapped
  // to another.
  return GuardAnswer(state, u"state", [&] { return DBServices::GetServiceStatus(In(service)); });
}

int VORTA_CALL vorta_start_service(const vorta_char* service, int* state) {
  return Guard(
      [&] { return ServiceTo(service, state, DBServices::DoStartService, DBServices::ssRunning, u"spustit"); });
}

int VORTA_CALL vorta_stop_service(const vorta_char* service, int* state) {
  return Guard(
      [&] { return ServiceTo(service, state, DBServices::DoStopService, DBServices::ssStopped, u"zastavit"); });
}

int VORTA_CALL vorta_find_service(const vorta_char* machine, const vorta_char* name_part, vorta_char* buffer,
                                  unsigned int* size) {
  return Guard([&] {
    // Not finding a service gives whatever text FindService answers. An empty one is copied out
    // with VORTA_OK, not reported as a failure.
    return PutText(DBServices::FindService(In(machine), DBServices::SvcTypeWin32, DBServices::SvcStateAll,
                                           In(name_part)),
                   buffer, size);
  });
}

// ---- Databases ----

int VORTA_CALL vorta_set_server_login(const vorta_char* user, const vorta_char* password) {
  return Guard([&] {
    // Only the user name is trimmed and required; the password is stored as given, empty included.
    const std::u16string name = Trim(In(user));
    if (name.empty()) return InvalidArgument(u"Chybí jméno uživatele serveru.");
    // Stored in state shared by later calls; vorta_open_application_database reads both values
    // when it connects.
    SpecDBFunc::ServerLoginUser() = name;
    SpecDBFunc::ServerLoginPassword() = In(password);
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_backup(const vorta_char* server, const vorta_char* database, const vorta_char* backup_file,
                            const vorta_char* user, const vorta_char* password, vorta_progress_fn progress,
                            void* context) {
  return Guard([&] {
    const Server at = ServerOf(server);
    ProgressAsking asking(progress, context);
    // Receives a line count from the routine that nothing here reads.
    std::int32_t lines = 0;
    const bool finished = SpecDBFunc::CreateBackupDBNew(at.name, In(database), In(backup_file), In(user),
                                                        In(password), u"", at.protocol, asking.Callback(), lines);
    return RunStatus(finished, asking, u"Záloha databáze");
  });
}

int VORTA_CALL vorta_restore(const vorta_char* server, const vorta_char* backup_file, const vorta_char* database,
                             const vorta_char* user, const vorta_char* password, vorta_progress_fn progress,
                             void* context) {
  return Guard([&] {
    const Server at = ServerOf(server);
    ProgressAsking asking(progress, context);
    std::int32_t lines = 0;
    const bool finished = SpecDBFunc::RestoreDBFromBackupNew(at.name, In(backup_file), In(database), In(user),
                                                             In(password), u"", at.protocol, asking.Callback(),
                                                             false, lines);
    return RunStatus(finished, asking, u"Obnova databáze");
  });
}

int VORTA_CALL vorta_validate(const vorta_char* server, const vorta_char* database) {
  return Guard([&] {
    const Server at = ServerOf(server);
    // The routine's list output is discarded; only an exception reports a failed validation.
    TStringList unused;
    SpecDBFunc::CheckDBValidation(In(database), at.name, at.protocol, unused);
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_sweep(const vorta_char* server, const vorta_char* database) {
  return Guard([&] {
    const Server at = ServerOf(server);
    SpecDBFunc::MakeSweep(at.name, In(database), at.protocol);
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_add_server_user(const vorta_char* server, const vorta_char* user, const vorta_char* password) {
  return Guard([&] {
    const Server at = ServerOf(server);
    const std::u16string name = Trim(In(user));
    if (name.empty()) return InvalidArgument(u"Chybí jméno uživatele serveru.");
    // Trimmed the same way as in vorta_set_server_login, and the three empty texts fill the
    // routine's remaining fields.
    SpecDBFunc::AddServerUser(at.protocol, at.name, name, In(password), u"", u"", u"");
    return VORTA_OK;
  });
}

int VORTA_CALL vorta_open_application_database(int application, const vorta_char* config_folder,
                                               vorta_progress_fn progress, void* context) {
  return Guard([&] {
    // Only values from iaKALOS through iaZEB reach the cast.
    if (application < GlobDefs::iaKALOS || application > GlobDefs::iaZEB) {
      return InvalidArgument(u"Neznámá aplikace: " + IntToStr(application) + u".");
    }
    const auto app = static_cast<GlobDefs::TInstAplikace>(application);
    std::u16string folder = In(config_folder);
#ifdef _WIN32
    // An empty folder stays empty; any other folder gets its trailing delimiter before
    // getConnectInfo sees it.
    if (!folder.empty()) folder = FileRoutines::GetLocalPathWithDelimitorExt(folder);
#else
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
#endif
    const SpecDBFunc::TConnectInfo info = SpecDBFunc::getConnectInfo(app, folder);
    // The database name joins ServerName, the alias as GetLocalPathWithDelimitorExt gives it, and
    // the file name CISELNIKY.FDB.
    const std::u16string database =
        info.ServerName + FileRoutines::GetLocalPathWithDelimitorExt(info.AliasName) + u"CISELNIKY.FDB";
    IBX::TIBDatabase db;
    // Connects with the login stored by vorta_set_server_login. db is local, so the connection is
    // only a test of reaching the database.
    SpecDBFunc::TryConnectDB(app, &db, info.Protocol, info.ServerName, SpecDBFunc::ServerLoginUser(),
                             SpecDBFunc::ServerLoginPassword(), database, ProgressOrCancel(progress, context));
    // Closed at once: the caller keeps no connection, only the status.
    db.Close();
    return VORTA_OK;
  });
}

}  // extern "C"
