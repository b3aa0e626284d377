// vortactl's commands: each command file registers itself with a static CommandRegistrar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vortactl {

using Args = std::vector<std::u16string>;  // the command's arguments, without the command's name

struct Command {
  const char* name;
  const char* usage;  // one line: arguments and what the command does (Czech, UTF-8)
  int (*run)(const Args& args);
};

std::vector<Command>& Commands();

struct CommandRegistrar {
  explicit CommandRegistrar(Command command) { Commands().push_back(command); }
};

// Output helpers: UTF-8 on standard output.
void Print(std::u16string_view text);
void PrintLine(std::u16string_view text);

}  // namespace vortactl
