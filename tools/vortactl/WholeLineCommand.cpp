// Commands that still read their own arguments: CLI11 passes them the whole command line after the
// command's name (see Commands.h).
#include "Commands.h"

namespace vortactl {

namespace {

std::vector<WholeLineCommand>& WholeLineCommands() {
  static std::vector<WholeLineCommand> commands;
  return commands;
}

Runner DefineWholeLine(CLI::App& command) {
  command.allow_extras();
  command.prefix_command();
  const WholeLineCommand* found = nullptr;
  for (const WholeLineCommand& c : WholeLineCommands()) {
    if (command.get_name() == c.name) found = &c;
  }
  CLI::App* app = &command;
  return [app, found] {
    Args args;
    for (const std::string& word : app->remaining()) args.push_back(ArgumentText(word));
    return found->run(args);
  };
}

}  // namespace

WholeLineCommandRegistrar::WholeLineCommandRegistrar(WholeLineCommand command) {
  WholeLineCommands().push_back(command);
  Commands().push_back(Command{command.name, command.summary, &DefineWholeLine});
}

}  // namespace vortactl
