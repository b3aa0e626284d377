// vortactl: a small host that loads vorta as the family's applications do (start, work, stop) and
// shows the library at work from the shell. Commands and their arguments are parsed by CLI11
// (Commands.h); help, errors and exit codes are the same for every command:
//   vortactl --help | -h | help            the commands, to standard output, exit 0
//   vortactl help <command> | <command> -h the command's help, to standard output, exit 0
//   vortactl --version                     the program's and the library's version, exit 0
//   an unknown command or argument, a missing or bad value: named on standard error, exit 2
//   exit codes: 0 done, 1 failed, 2 usage, 3 cancelled (commands that can be cancelled)
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/Package.h"
#include "vorta/Text.h"
#include "vorta/Version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vortactl {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

namespace {

constexpr char kExitCodes[] =
    "Návratové kódy: 0 hotovo, 1 selhalo, 2 chybné použití (neznámý příkaz, chybějící nebo chybný "
    "argument), 3 přerušeno uživatelem (u příkazů, které lze přerušit).";

std::u16string Quoted(const std::string& text) { return u"„" + ArgumentText(text) + u"“"; }

std::u16string VersionText() {
  return u"vortactl " + vorta::Widen(VORTA_VERSION_STRING) + u" (knihovna vorta " + vorta::LibraryVersionText() +
         u")";
}

// CLI11's formatter pads the name column by bytes, so every Czech letter (two bytes in UTF-8) would
// shift its line's description to the left: this one pads by characters.
class Formatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool positional) const override {
    return Line(make_option_name(option, positional) + make_option_opts(option), make_option_desc(option));
  }
  std::string make_subcommand(const CLI::App* command) const override {
    return Line(command->get_display_name(true), command->get_description());
  }

 private:
  static std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  std::string Line(const std::string& name, const std::string& description) const {
    std::string line = "  " + name;
    if (!description.empty()) {
      const std::size_t shown = Characters(line);
      if (shown >= column_width_) {
        line += "\n" + std::string(column_width_, ' ');
      } else {
        line.append(column_width_ - shown, ' ');
      }
      for (const char c : description) {
        line += c;
        if (c == '\n') line.append(column_width_, ' ');
      }
    }
    return line + "\n";
  }
};

class Cli {
 public:
  Cli() : app_("Ukázkový hostitel knihovny vorta: spouští její rutiny z příkazové řádky.", "vortactl") {
    auto formatter = std::make_shared<Formatter>();
    formatter->label("Usage", "Použití");
    formatter->label("OPTIONS", "VOLBY");
    formatter->label("Options", "Volby");
    formatter->label("Positionals", "Argumenty");
    formatter->label("Subcommands", "Příkazy");
    formatter->label("SUBCOMMAND", "PŘÍKAZ");
    formatter->label("SUBCOMMANDS", "PŘÍKAZY");
    formatter->label("REQUIRED", "");  // the usage line shows it: [vzor] is optional, datum is not
    formatter->column_width(24);
    app_.formatter(formatter);
    app_.option_defaults()->group("Volby");  // subcommands inherit it
    app_.set_help_flag("-h,--help", "vypíše tuto nápovědu a skončí");
    app_.set_version_flag("--version", vorta::ToUtf8(VersionText()), "vypíše verzi programu a knihovny a skončí");
    app_.footer(std::string(kExitCodes) + "\nNápověda k příkazu: vortactl help <příkaz> nebo vortactl <příkaz> --help.");
    app_.require_subcommand(0, 1);
    // Arguments beginning with / are paths (Linux paths under Wine too), never Windows-style options.
    app_.allow_windows_style_options(false);

    std::vector<Command> commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::string_view(a.name) < b.name; });
    for (const Command& command : commands) {
      CLI::App* sub = app_.add_subcommand(command.name, command.summary)->group("Příkazy");
      sub->get_help_ptr()->group("Volby");
      sub->footer(kExitCodes);
      runners_[sub] = command.define(*sub);
    }
    help_ = app_.add_subcommand("help", "nápověda: bez argumentu seznam příkazů, s příkazem jeho nápověda")
                ->group("Příkazy");
    helpTopic_ = std::make_shared<std::string>();
    help_->add_option("příkaz", *helpTopic_, "příkaz, o němž vypsat nápovědu")->type_name("");
    help_->get_help_ptr()->group("Volby");
    help_->footer(kExitCodes);
  }

  int Run(std::vector<std::string> args) {
    // An unknown command is named as such (CLI11 would call it an unexpected argument).
    if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !IsCommand(args[0])) {
      return Usage(nullptr, u"neznámý příkaz " + Quoted(args[0]));
    }
    std::vector<char*> argv;
    std::string program = "vortactl";
    argv.push_back(program.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    try {
      app_.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
      Print(vorta::FromUtf8(app_.help()));
      return kDone;
    } catch (const CLI::CallForAllHelp&) {
      Print(vorta::FromUtf8(app_.help()));
      return kDone;
    } catch (const CLI::CallForVersion&) {
      PrintLine(VersionText());
      return kDone;
    } catch (const CLI::ParseError& e) {
      CLI::App* sub = Selected();
      return Usage(sub, Explain(sub, e));
    }

    CLI::App* sub = Selected();
    if (sub == nullptr) {  // no command: the list goes to standard error, as a usage error
      PrintError(vorta::FromUtf8(app_.help()));
      return kUsage;
    }
    if (sub == help_) return Help();
    return Execute(sub);
  }

 private:
  bool IsCommand(const std::string& name) const {
    for (const CLI::App* sub : app_.get_subcommands([](const CLI::App*) { return true; })) {
      if (sub->get_name() == name) return true;
    }
    return false;
  }

  CLI::App* Selected() {
    const std::vector<CLI::App*> selected = app_.get_subcommands();
    return selected.empty() ? nullptr : selected.front();
  }

  static std::u16string Prefix(const CLI::App* sub) {
    return u"vortactl" + (sub ? u" " + vorta::FromUtf8(sub->get_name()) : std::u16string()) + u": ";
  }

  int Usage(const CLI::App* sub, const std::u16string& message) {
    PrintError(Prefix(sub) + message);
    PrintError(sub ? u"Nápověda: vortactl help " + vorta::FromUtf8(sub->get_name()) : u"Nápověda: vortactl --help");
    return kUsage;
  }

  // What CLI11 found wrong, in Czech, naming the argument or the value.
  std::u16string Explain(CLI::App* sub, const CLI::ParseError& e) {
    CLI::App* where = sub ? sub : &app_;
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      const std::vector<std::string> extras = where->remaining();
      std::u16string list;
      for (const std::string& extra : extras) list += (list.empty() ? u"" : u", ") + Quoted(extra);
      if (extras.size() == 1 && !extras[0].empty() && extras[0][0] == '-') return u"neznámá volba " + list;
      return (extras.size() > 1 ? u"nadbytečné argumenty " : u"nadbytečný argument ") + list;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
      for (const CLI::Option* option : where->get_options()) {
        if (option->get_required() && option->count() == 0) {
          return u"chybí argument " + Quoted(option->get_name());
        }
      }
      return u"chybí argument";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&e)) return vorta::FromUtf8(e.what());
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
      // "--server: 1 required TEXT missing": an option given without its value
      const std::string what = e.what();
      const std::size_t colon = what.find(':');
      if (!what.empty() && what[0] == '-' && colon != std::string::npos) {
        return u"volba " + Quoted(what.substr(0, colon)) + u" potřebuje hodnotu";
      }
    }
    return u"chybné argumenty (" + vorta::FromUtf8(e.what()) + u")";
  }

  int Help() {
    if (helpTopic_->empty()) {  // the program's help, not that of the help command that was selected
      Print(vorta::FromUtf8(app_.get_formatter()->make_help(&app_, "vortactl", CLI::AppFormatMode::Normal)));
      return kDone;
    }
    for (CLI::App* sub : app_.get_subcommands([](const CLI::App*) { return true; })) {
      if (sub->get_name() == *helpTopic_) {
        Print(vorta::FromUtf8(sub->help("vortactl")));
        return kDone;
      }
    }
    return Usage(help_, u"neznámý příkaz " + Quoted(*helpTopic_));
  }

  int Execute(CLI::App* sub) {
    try {
      return runners_.at(sub)();
    } catch (const UsageError& e) {
      return Usage(sub, e.Message());
    } catch (const CommandCancelled&) {
      PrintError(Prefix(sub) + u"přerušeno uživatelem");
      return kCancelled;
    } catch (const vorta::Exception& e) {
      PrintError(Prefix(sub) + e.Message());
    } catch (const std::exception& e) {
      PrintError(Prefix(sub) + vorta::FromUtf8(e.what()));
    }
    return kFailed;
  }

  CLI::App app_;
  CLI::App* help_ = nullptr;
  std::shared_ptr<std::string> helpTopic_;
  std::map<CLI::App*, Runner> runners_;
};

int Main(std::vector<std::string> args) {
  int rc = kFailed;
  try {
    Cli cli;
    rc = cli.Run(std::move(args));
  } catch (const std::exception& e) {
    PrintError(u"vortactl: " + vorta::FromUtf8(e.what()));
    rc = kFailed;
  }
  const std::u16string failure = FinishOutput();
  if (!failure.empty()) {
    PrintError(u"vortactl: zápis na standardní výstup selhal: " + failure);
    if (rc == kDone) rc = kFailed;
  }
  return rc;
}

}  // namespace
}  // namespace vortactl

// The loader has started the package already (module entry); a host may start it again itself and
// then stops what it started. System texts in messages (strerror on Linux) follow the user's language;
// numbers stay in the C form.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vorta::ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  vorta::Initialize();
  const int rc = vortactl::Main(std::move(args));
  vorta::Finalize();
  return rc;
}
