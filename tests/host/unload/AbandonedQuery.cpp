// A plug-in that uses vorta as a host's plug-in would: loaded and unloaded by its host (UnloadTest),
// it asks a service-manager question that the server never answers and gives it up, so that the
// question is still waiting when the host unloads the plug-in and vorta with it.
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>

#include "vorta/Exceptions.h"
#include "vorta/IBX.h"
#include "vorta/Text.h"

namespace {

void Copy(const std::string& text, char* message, std::size_t size) {
  if (size == 0) return;
  std::strncpy(message, text.c_str(), size - 1);
  message[size - 1] = '\0';
}

}  // namespace

// Attaches to the service manager of `server` ("localhost/<port>:"), calls freeze(context) (the host
// stops the server), then asks whether a service runs with a 2 s answer time-out. 0: the question
// was given up with the library's time-out message (in `message`); 1: the server answered; 2: anything
// else went wrong (its message in `message`).
extern "C" __attribute__((visibility("default"))) int AbandonServiceQuery(const char* server, const char* user,
                                                                        const char* password,
                                                                        void (*freeze)(void*), void* context,
                                                                        char* message, std::size_t size) {
  using namespace vorta;
  try {
    IBX::TIBControlService service;
    service.ServerName = FromUtf8(server);
    service.Protocol = TCP;
    service.Params().Add(u"user_name=" + FromUtf8(user));
    service.Params().Add(u"password=" + FromUtf8(password));
    service.LoginPrompt = false;
    service.AnswerTimeout = 2000;
    service.Attach();
    freeze(context);
    try {
      service.IsServiceRunning();
      Copy("the frozen server answered", message, size);
      return 1;
    } catch (const IBX::EIBClientError& e) {
      Copy(ToUtf8(e.Message()), message, size);
      return 0;
    }
  } catch (const Exception& e) {
    Copy(ToUtf8(e.Message()), message, size);
  } catch (const std::exception& e) {
    Copy(e.what(), message, size);
  }
  return 2;
}
