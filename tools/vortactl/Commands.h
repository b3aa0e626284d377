// vortactl's commands. Arguments are parsed by CLI11: each command declares its arguments on its own
// CLI11 subcommand, and CLI11 checks them all the same way (count, required, values), names what is
// wrong, and makes the help (`vortactl <command> --help`, `vortactl help <command>`).
//
// A command file registers itself with a static CommandRegistrar:
//
//   Runner Week(CLI::App& command) {                       // declares the arguments ...
//     const Arg date = AddArgument(command, "datum", "datum, např. 5.3.2024");
//     const Arg pattern = AddArgument(command, "vzor", "vzor data, např. dd.mm.yyyy", Optional)
//                             .Check(PatternCheck);          // a value check (names the bad value)
//     return [=] {                                          // ... and gives what runs the command
//       ... date.Text() ... pattern.Given() ... pattern.Text() ...
//       PrintLine(u"...");
//       return kDone;
//     };
//   }
//   const CommandRegistrar kWeek({"week", "týden (pondělí až neděle), do něhož datum padne", &Week});
//
// Options are CLI11's own (add_flag, add_option) on values the lambda shares (CopyCommand.cpp); the
// database-server options and the administrator's password are in ServerLogin.h.
// Failures: throw (a vorta::Exception or std::exception: exit 1, message on stderr), UsageError
// (exit 2), CommandCancelled (exit 3, for commands that let the user cancel); or return the code.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vortactl {

// Exit codes, the same for every command.
constexpr int kDone = 0;       // the work is done
constexpr int kFailed = 1;     // the work failed (the message says why)
constexpr int kUsage = 2;      // the command line is wrong: unknown command, missing or bad argument
constexpr int kCancelled = 3;  // the user cancelled (commands that can be cancelled)

using Runner = std::function<int()>;

struct Command {
  const char* name;
  const char* summary;                  // one line (Czech, UTF-8)
  Runner (*define)(CLI::App& command);  // declares the command's arguments; gives what runs it
};

std::vector<Command>& Commands();

struct CommandRegistrar {
  explicit CommandRegistrar(Command command) { Commands().push_back(command); }
};

// A wrong command line found by the command itself (exit 2); the message names what is wrong.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(std::u16string_view message);
  const std::u16string& Message() const { return message_; }

 private:
  std::u16string message_;
};

// The user cancelled the work (exit 3).
class CommandCancelled : public std::runtime_error {
 public:
  CommandCancelled() : std::runtime_error("cancelled") {}
};

// ---- Arguments -----------------------------------------------------------------------------------------

enum Presence { Required, Optional };

// A value check: the empty text when the value is good, else a Czech message that names the value.
using ValueCheck = std::function<std::u16string(const std::u16string& value)>;

// One positional argument as the user gave it; copies share the value (the lambda captures copies).
class Arg {
 public:
  explicit Arg(CLI::Option* option, std::shared_ptr<std::string> value)
      : option_(option), value_(std::move(value)) {}
  bool Given() const;
  std::u16string Text() const;           // the value as UTF-16, lossless (see Arguments.cpp)
  const Arg& Check(ValueCheck check) const;   // adds a value check

 private:
  CLI::Option* option_;
  std::shared_ptr<std::string> value_;
};

// The remaining positional arguments (`<soubor>...`).
class ArgList {
 public:
  explicit ArgList(std::shared_ptr<std::vector<std::string>> values) : values_(std::move(values)) {}
  std::vector<std::u16string> Texts() const;

 private:
  std::shared_ptr<std::vector<std::string>> values_;
};

Arg AddArgument(CLI::App& command, const std::string& name, const std::string& description,
                Presence presence = Required);
ArgList AddArguments(CLI::App& command, const std::string& name, const std::string& description,
                     Presence presence = Required);

// A command-line argument (UTF-8 as CLI11 holds it) as UTF-16.
std::u16string ArgumentText(const std::string& argument);

// A folder typed on the command line, ending with the platform's delimiter ("\\" on Windows, "/"
// elsewhere), for the routines that append a file name to a folder as given.
std::u16string FolderArgument(const std::u16string& folder);

// ---- Output ----------------------------------------------------------------------------------------------
// Standard output and standard error: UTF-16 through the console on a Windows console, UTF-8 bytes
// otherwise. A failed write is remembered: the program then fails (OutputFailed).
void Print(std::u16string_view text);
void PrintLine(std::u16string_view text);
void PrintError(std::u16string_view line);  // one line on standard error
// Progress on standard error. On a terminal a bar redrawn in place: "Export databáze [#####     ]  45 %"
// (the caption may be empty); EndProgress ends its line, and so does any PrintError before its message.
// To a file or a pipe no bar: a line "Export databáze 45 %" whenever the tenth or the caption changes.
void DrawProgress(std::int32_t percent, std::u16string_view caption = {});
void EndProgress();
// The failures of a command that goes on after each: "vortactl copy: nepodařilo se (2):" and one
// indented line each, on standard error (a message's own line breaks become blanks).
void PrintFailures(std::u16string_view command, const std::vector<std::u16string>& failures);
// Flushes standard output; the system's reason when a write to it failed, else empty.
std::u16string FinishOutput();

}  // namespace vortactl
