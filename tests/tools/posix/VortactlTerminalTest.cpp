// What a person sees of vortactl on a terminal (a pseudo-terminal here): the progress bar drawn in place
// with a failure's message on a line of its own after it, and the help's columns lined up whatever
// Czech letters the names hold.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "vorta/Text.h"

#ifndef VORTACTL_PATH
#error "VORTACTL_PATH must name the vortactl program (tests/CMakeLists.txt sets it)"
#endif

namespace vorta {
namespace {

struct Finished {
  int status = -1;
  std::string output;  // standard output and standard error as the terminal got them
};

// vortactl on a pseudo-terminal of its own: both its streams are the terminal.
Finished RunOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{VORTACTL_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Finished run;
  if (pid < 0) return run;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has ended and closed the terminal
    }
  }
  close(terminal);
  waitpid(pid, &run.status, 0);
  return run;
}

TEST(VortactlTerminal, AFailedCopyEndsTheBarBeforeItsMessage) {
  test::TempDir dir;
  const std::string source = ToUtf8(dir.Write(u"zdroj.txt", "ahoj"));
  const Finished run = RunOnTerminal({"copy", source, source + "/x"});  // a file's path as a folder
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
  // The terminal turns each "\n" into "\r\n".
  const std::size_t bar = run.output.find("\r[");
  const std::size_t message = run.output.find("vortactl copy: ");
  ASSERT_NE(bar, std::string::npos) << run.output;
  ASSERT_NE(message, std::string::npos) << run.output;
  EXPECT_LT(bar, message);
  EXPECT_EQ(run.output.substr(message - 2, 2), "\r\n") << "the message starts a line: " << run.output;
}

TEST(VortactlTerminal, HelpDescriptionsStartInOneColumn) {
  for (const char* command : {"backup", "copy", "conninfo", "regstr"}) {
    SCOPED_TRACE(command);
    const Finished run = RunOnTerminal({"help", command});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    std::istringstream lines(run.output);
    int described = 0;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("  ", 0) != 0) continue;  // only the lines of arguments and options
      const std::u16string shown = FromUtf8(line);
      ASSERT_GT(shown.size(), 24u) << line;
      EXPECT_EQ(shown[23], u' ') << line;
      EXPECT_NE(shown[24], u' ') << line;
      ++described;
    }
    EXPECT_GE(described, 2) << run.output;
  }
}

}  // namespace
}  // namespace vorta
