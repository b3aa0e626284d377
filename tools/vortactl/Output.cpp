// vortactl's output. On a Windows console text goes as UTF-16 through the console (WriteConsoleW), so
// Czech letters show whatever the console's code page; to a file or a pipe, and on Linux, as UTF-8.
// The first failed write to standard output is remembered: a program whose output was lost (a full
// disk, a closed pipe) must not report success. A progress bar is drawn in place only on a terminal;
// to a file or a pipe the progress is a line per tenth, so that a log stays readable.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vortactl {
namespace {

std::uint32_t g_outputError = 0;  // the system's code of the first failed write to standard output
bool g_outputFailed = false;

// The progress shown: a bar's line on the terminal not yet ended; what the last logged line said.
bool g_barOpen = false;
int g_loggedTenth = -1;
std::u16string g_loggedCaption;

std::uint32_t LastSystemError() {
#ifdef _WIN32
  return ::GetLastError();
#else
  return static_cast<std::uint32_t>(errno);
#endif
}

void RememberFailure() {
  if (!g_outputFailed) {
    g_outputFailed = true;
    g_outputError = LastSystemError();
  }
}

#ifdef _WIN32
// The console behind a standard handle, or null when the handle is a file or a pipe.
HANDLE ConsoleOf(FILE* stream) {
  const HANDLE handle = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}
#endif

bool IsTerminal(FILE* stream) {
#ifdef _WIN32
  return ConsoleOf(stream) != nullptr;
#else
  return ::isatty(::fileno(stream)) == 1;
#endif
}

// False when the write failed.
bool Write(FILE* stream, std::u16string_view text) {
#ifdef _WIN32
  if (const HANDLE console = ConsoleOf(stream)) {
    std::fflush(stream);
    while (!text.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
      DWORD written = 0;
      if (!::WriteConsoleW(console, text.data(), chunk, &written, nullptr) || written == 0) return false;
      text.remove_prefix(written);
    }
    return true;
  }
#endif
  const std::string bytes = vorta::ToUtf8(text);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

}  // namespace

void Print(std::u16string_view text) {
  if (!Write(stdout, text)) RememberFailure();
}

void PrintLine(std::u16string_view text) {
  Print(text);
  Print(u"\n");
}

void PrintError(std::u16string_view line) {
  // A message starts a line of its own, never at the end of a bar.
  EndProgress();
  // Nothing is left to tell a failed write to standard error to.
  Write(stderr, std::u16string(line) + u"\n");
  std::fflush(stderr);
}

void DrawProgress(std::int32_t percent, std::u16string_view caption) {
  const int shown = percent < 0 ? 0 : (percent > 100 ? 100 : static_cast<int>(percent));
  const std::u16string number = vorta::IntToStr(shown);
  std::u16string line;
  if (IsTerminal(stderr)) {
    constexpr int kWidth = 40;
    const int filled = shown * kWidth / 100;
    line = u"\r";
    if (!caption.empty()) line.append(caption).append(u" ");
    line.append(u"[").append(static_cast<std::size_t>(filled), u'#').append(static_cast<std::size_t>(kWidth - filled), u' ');
    line.append(u"] ").append(3 - number.size(), u' ').append(number).append(u" %");
    g_barOpen = true;
  } else {
    if (shown / 10 == g_loggedTenth && caption == g_loggedCaption) return;
    g_loggedTenth = shown / 10;
    g_loggedCaption = caption;
    if (!caption.empty()) line.append(caption).append(u" ");
    line.append(number).append(u" %\n");
  }
  Write(stderr, line);
  std::fflush(stderr);
}

void EndProgress() {
  g_loggedTenth = -1;
  g_loggedCaption.clear();
  if (!g_barOpen) return;
  g_barOpen = false;
  Write(stderr, u"\n");
  std::fflush(stderr);
}

void PrintFailures(std::u16string_view command, const std::vector<std::u16string>& failures) {
  std::fflush(stdout);
  PrintError(std::u16string(command) + u": nepodařilo se (" + vorta::IntToStr(static_cast<std::int64_t>(failures.size())) +
             u"):");
  for (std::u16string failure : failures) {
    // The library's messages break lines with CR (and LF), for a message box.
    for (char16_t& c : failure) {
      if (c == u'\r' || c == u'\n') c = u' ';
    }
    PrintError(u"  " + vorta::Trim(failure));
  }
}

std::u16string FinishOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) RememberFailure();
  if (!g_outputFailed) return {};
  return vorta::EOSError(g_outputError).Message();
}

}  // namespace vortactl
