// A stand-in for the database client on Windows, where no Firebird server runs for the tests: it
// lets a service attach, and holds a service question until its host (UnloadWindowsTest) says to
// answer, as a frozen server's client would. Everything else fails as with a server that is not
// there. Built as fbclient.dll into a folder of its own, which only that test puts on its DLL path.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/FbApi.h"

namespace fb = vorta::platform::fb;

namespace {

HANDLE answer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
volatile LONG waitingThread = 0;

fb::ISC_STATUS Unavailable(fb::ISC_STATUS* status) {
  status[0] = fb::isc_arg_gds;
  status[1] = 335544375;  // isc_unavailable
  status[2] = fb::isc_arg_end;
  return status[1];
}

fb::Handle SomeHandle() {
  const std::uintptr_t one = 1;
  fb::Handle handle{};
  std::memcpy(&handle, &one, sizeof handle);  // 1 as a number or as a pointer
  return handle;
}

fb::ISC_STATUS Done(fb::ISC_STATUS* status) {
  status[0] = fb::isc_arg_gds;
  status[1] = 0;
  status[2] = fb::isc_arg_end;
  return 0;
}

}  // namespace

#define FAKE_EXPORT extern "C" __declspec(dllexport)

// What the host asks: the thread that waits in a question (0: none), and the answer to it.
FAKE_EXPORT DWORD __stdcall FakeClientWaitingThread() { return static_cast<DWORD>(waitingThread); }
FAKE_EXPORT void __stdcall FakeClientAnswer() { SetEvent(answer); }

FAKE_EXPORT fb::ISC_STATUS __stdcall isc_service_attach(fb::ISC_STATUS* status, unsigned short, const char*,
                                                       fb::Handle* handle, unsigned short, const char*) {
  *handle = SomeHandle();
  return Done(status);
}
FAKE_EXPORT fb::ISC_STATUS __stdcall isc_service_detach(fb::ISC_STATUS* status, fb::Handle* handle) {
  *handle = fb::Handle{};
  return Done(status);
}
// Waits for the host's answer (60 s at most), then answers nothing.
FAKE_EXPORT fb::ISC_STATUS __stdcall isc_service_query(fb::ISC_STATUS* status, fb::Handle*, fb::isc_resv_handle*,
                                                      unsigned short, const char*, unsigned short, const char*,
                                                      unsigned short length, char* buffer) {
  InterlockedExchange(&waitingThread, static_cast<LONG>(GetCurrentThreadId()));
  WaitForSingleObject(answer, 60000);
  InterlockedExchange(&waitingThread, 0);
  if (length > 0) buffer[0] = static_cast<char>(fb::isc_info_end);
  return Done(status);
}
FAKE_EXPORT fb::ISC_LONG __stdcall fb_interpret(char* buffer, unsigned int size, const fb::ISC_STATUS** status) {
  if ((*status)[0] != fb::isc_arg_gds || (*status)[1] == 0 || size < 16) return 0;
  lstrcpyA(buffer, "no server here");
  *status += 3;
  return lstrlenA(buffer);
}

#define FAKE_UNAVAILABLE(name, ...)                                              \
  FAKE_EXPORT fb::ISC_STATUS __stdcall name(fb::ISC_STATUS* status, __VA_ARGS__) { \
    return Unavailable(status);                                                  \
  }
FAKE_UNAVAILABLE(isc_attach_database, short, const char*, fb::Handle*, short, const char*)
FAKE_UNAVAILABLE(isc_detach_database, fb::Handle*)
FAKE_UNAVAILABLE(isc_create_database, short, const char*, fb::Handle*, short, const char*, short)
FAKE_UNAVAILABLE(isc_database_info, fb::Handle*, short, const char*, short, char*)
FAKE_UNAVAILABLE(isc_service_start, fb::Handle*, fb::isc_resv_handle*, unsigned short, const char*)
FAKE_UNAVAILABLE(isc_start_multiple, fb::Handle*, short, void*)
FAKE_UNAVAILABLE(isc_commit_transaction, fb::Handle*)
FAKE_UNAVAILABLE(isc_rollback_transaction, fb::Handle*)
FAKE_UNAVAILABLE(isc_dsql_execute_immediate, fb::Handle*, fb::Handle*, unsigned short, const char*, unsigned short,
                 const fb::XSQLDA*)
FAKE_UNAVAILABLE(isc_dsql_allocate_statement, fb::Handle*, fb::Handle*)
FAKE_UNAVAILABLE(isc_dsql_prepare, fb::Handle*, fb::Handle*, unsigned short, const char*, unsigned short, fb::XSQLDA*)
FAKE_UNAVAILABLE(isc_dsql_execute, fb::Handle*, fb::Handle*, unsigned short, const fb::XSQLDA*)
FAKE_UNAVAILABLE(isc_dsql_fetch, fb::Handle*, unsigned short, const fb::XSQLDA*)
FAKE_UNAVAILABLE(isc_dsql_free_statement, fb::Handle*, unsigned short)
