// The server options and the administrator's password of the service-manager commands.
#include "ServerLogin.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vortactl {
namespace {

// The error code WorkingPassword treats as a refused login; every other error code is rethrown.
constexpr std::int32_t isc_login = 335544472;

// Compared without letter case, as AddServerOptions later lower-cases the value too.
std::u16string CheckProtocol(const std::u16string& value) {
  const std::u16string name = vorta::LowerCase(value);
  if (name == u"tcp" || name == u"local") return {};
  return u"neznámý protokol „" + value + u"“ (tcp, local)";
}

// Raw option text as CLI11 stores it, converted only when the command runs.
struct Values {
  std::string server, protocol, user;
};

}  // namespace

std::function<ServerOptions()> AddServerOptions(CLI::App& command) {
  auto given = std::make_shared<Values>();
  command.add_option("--server", given->server, "server (db.firma.cz); bez volby tento počítač")->type_name("JMÉNO");
  command.add_option("--protocol", given->protocol, "spojení se serverem: tcp (výchozí se serverem), local (výchozí bez něj)")
      ->type_name("")
      ->check(CLI::Validator(
          [](std::string& value) { return vorta::ToUtf8(CheckProtocol(ArgumentText(value))); }, std::string()));
  command.add_option("--user", given->user, "správce serveru (výchozí: zapamatované přihlášení, SYSDBA)")
      ->type_name("JMÉNO");
  // The lambda owns the shared values, so it reads what CLI11 parsed at run time, not the empty
  // defaults.
  return [given] {
    ServerOptions o;
    // a server as a user writes it: "db.firma.cz" or "db.firma.cz:"
    o.server = vorta::Trim(ArgumentText(given->server));
    // Trimmed, then given a trailing colon: " db.firma.cz " becomes "db.firma.cz:", and
    // "db.firma.cz:" is kept as it is.
    if (!o.server.empty() && o.server.back() != u':') o.server += u':';
    const std::u16string protocol = vorta::LowerCase(ArgumentText(given->protocol));
    // With no --protocol, the choice follows --server. With --protocol tcp and no server,
    // "localhost:" is used; with local, any given server is dropped below.
    if (protocol.empty()) {
      o.protocol = o.server.empty() ? vorta::Local : vorta::TCP;
    } else if (protocol == u"tcp") {
      o.protocol = vorta::TCP;
      if (o.server.empty()) o.server = u"localhost:";
    } else {
      o.protocol = vorta::Local;
    }
    if (o.protocol == vorta::Local) o.server.clear();
    o.user = ArgumentText(given->user);
    // Without --user, the library's remembered login user is taken.
    if (o.user.empty()) o.user = vorta::SpecDBFunc::ServerLoginUser();
    return o;
  };
}

std::u16string ServerCaption(const ServerOptions& options) {
  // Drops the colon AddServerOptions appended, so "db.firma.cz:" is shown as "db.firma.cz".
  return options.server.empty() ? u"místní" : options.server.substr(0, options.server.size() - 1);
}

std::optional<std::u16string> ReadPasswordWithoutEcho(const std::u16string& prompt) {
  // The prompt goes to standard error, keeping standard output for the command's results.
  std::fputs(vorta::ToUtf8(prompt).c_str(), stderr);
  std::fflush(stderr);
  std::string line;
#ifdef _WIN32
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  const bool console = GetConsoleMode(in, &mode) != 0;
  // Echo is turned off only for a console, and the saved mode is restored after the read whether
  // it succeeded or not.
  if (console) SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (console) SetConsoleMode(in, mode);
#else
  termios old {};
  const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    termios quiet = old;
    // Only ECHO is cleared, so line editing still works and the read ends at Enter.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
  std::fputs("\n", stderr);
  if (!ok) return std::nullopt;
  // Removes a carriage return left by input with CRLF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return vorta::FromUtf8(line);
}

std::optional<std::u16string> WorkingPassword(const ServerOptions& o) {
  std::u16string password = vorta::SpecDBFunc::ServerLoginPassword();
  // Attempt 0 uses the remembered password and attempts 1 to 3 use typed ones, so a refusal on
  // attempt 3 ends after three typed passwords.
  for (int attempt = 0;; ++attempt) {
    // A fresh service object per attempt, so no attachment state carries over from a refused one.
    vorta::IBX::TIBControlService probe;  // any service: attaching is the question
    probe.ServerName = o.server;
    probe.Protocol = o.protocol;
    probe.Params().SetValue(u"user_name", o.user);
    probe.Params().SetValue(u"password", password);
    try {
      probe.Attach();
      probe.Detach();
      return password;
    } catch (const vorta::IBX::EIBError& e) {
      // Any other failure is the command's: a server that does not answer is waited for once (the
      // client's ConnectionTimeout), not once more by the work that would follow.
      if (e.IBErrorCode() != isc_login) throw;
      if (attempt == 3) {
        PrintError(u"Server odmítl přihlášení.");
        return std::nullopt;
      }
    }
    const auto typed =
        ReadPasswordWithoutEcho(u"Heslo uživatele " + o.user + u" (server " + ServerCaption(o) + u"): ");
    // The end of the input stops the loop at once instead of prompting again.
    if (!typed) {
      PrintError(u"Server odmítl zapamatované heslo a jiné nebylo zadáno.");
      return std::nullopt;
    }
    password = *typed;
  }
}

}  // namespace vortactl
