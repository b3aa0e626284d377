// The server options of the commands that work through a database server's service manager (backup,
// restore and the maintenance commands), and the administrator's password:
//   --server JMÉNO        the server ("db.firma.cz" or "db.firma.cz:"); none: this computer
//   --protocol tcp|local  how to reach it; default tcp with a server, local without one
//   --user JMÉNO          the administrator (default: the library's remembered server login)
// The password is the library's remembered one (VORTA_SERVER_PASSWORD); when the server refuses it,
// it is read from the terminal without echo. Never from the command line.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Commands.h"
#include "vorta/Protocol.h"

namespace vortactl {

struct ServerOptions {
  std::u16string server;  // "name:" or empty (local protocol)
  vorta::TProtocol protocol = vorta::Local;
  std::u16string user;
};

// Declares the three options on the command; what it gives reads them when the command runs.
std::function<ServerOptions()> AddServerOptions(CLI::App& command);

// The server's name for a message: "místní" for the local protocol.
std::u16string ServerCaption(const ServerOptions& options);

// One line read from standard input after the prompt (on standard error), without echo when standard
// input is a terminal; empty optional at the end of the input.
std::optional<std::u16string> ReadPasswordWithoutEcho(const std::u16string& prompt);

// A password the server takes for the user: the remembered one first, then up to three typed. Empty
// optional when none works (the reason printed). Any other failure to attach (a server that cannot be
// reached or does not answer) raises the server's error, so that the command fails at once instead
// of attaching again for its work.
std::optional<std::u16string> WorkingPassword(const ServerOptions& options);

}  // namespace vortactl
