// vortactl: a small host that loads vorta as the family's applications do (start, work, stop) and
// shows the library at work from the shell. Output is UTF-8.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "vorta/Package.h"
#include "vorta/Text.h"

namespace vortactl {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

void Print(std::u16string_view text) { std::fputs(vorta::ToUtf8(text).c_str(), stdout); }

void PrintLine(std::u16string_view text) {
  Print(text);
  std::fputc('\n', stdout);
}

}  // namespace vortactl

namespace {

int Usage() {
  std::fputs("Použití: vortactl <příkaz> [argumenty]\n", stderr);
  auto commands = vortactl::Commands();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return std::string_view(a.name) < b.name; });
  for (const auto& c : commands) std::fprintf(stderr, "  %-10s %s\n", c.name, c.usage);
  return 2;
}

int Run(const vortactl::Args& args) {
  if (args.empty()) return Usage();
  for (const auto& c : vortactl::Commands()) {
    if (args[0] == vorta::Widen(c.name)) return c.run(vortactl::Args(args.begin() + 1, args.end()));
  }
  return Usage();
}

}  // namespace

// The loader has started the package already (module entry); a host may start it again itself and
// then stops what it started.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  vortactl::Args args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
#else
int main(int argc, char** argv) {
  vortactl::Args args;
  for (int i = 1; i < argc; ++i) args.push_back(vorta::FromUtf8(argv[i]));
#endif
  Initialize();
  int rc = 1;
  try {
    rc = Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortactl: %s\n", e.what());
  }
  Finalize();
  return rc;
}
