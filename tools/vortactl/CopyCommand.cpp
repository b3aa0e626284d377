// vortactl copy: copies a file, or a folder's files (with --tree the whole tree), as an installer
// copies them (FRAttribCopyFileCheck, FRCopyDirList), with a progress bar driven by the copy's own
// progress reports. It asks nothing: every failure is listed at the end, and the exit code says
// whether there was one.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace fr = vorta::FileRoutines;

constexpr char kUsage[] =
    "Použití: vortactl copy <zdroj> <cíl> [--tree]\n"
    "Zkopíruje soubor, nebo soubory složky do cílové složky (s --tree celý strom i s podsložkami).\n"
    "Na nic se neptá: co se nepodařilo, vypíše na konci.\n"
    "Návratový kód: 0 vše zkopírováno, 1 něco se nepodařilo, 2 chybné argumenty.\n";

// One line on the standard error, redrawn in place: [#########           ]  45 %
void DrawBar(std::int32_t percent) {
  constexpr int kWidth = 40;
  const int filled = percent <= 0 ? 0 : percent >= 100 ? kWidth : percent * kWidth / 100;
  std::fprintf(stderr, "\r[%s%s] %3d %%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), static_cast<int>(percent));
  std::fflush(stderr);
}

int Copy(const Args& args) {
  std::vector<std::u16string> paths;
  bool tree = false;
  for (const std::u16string& arg : args) {
    if (arg == u"--help" || arg == u"-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == u"--tree") {
      tree = true;
    } else if (arg.starts_with(u"--")) {
      std::fprintf(stderr, "vortactl copy: neznámá volba %s\n", vorta::ToUtf8(arg).c_str());
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || paths[0].empty() || paths[1].empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The free-space check asks the disk of an absolute path.
  const std::u16string source = std::filesystem::absolute(std::filesystem::path(paths[0])).u16string();
  std::u16string target = std::filesystem::absolute(std::filesystem::path(paths[1])).u16string();
  std::vector<std::u16string> failures;
  try {
    if (fr::FRIsDirectory(source)) {
      fr::FRCopyDirList(
          source, target, tree, static_cast<std::int32_t>(vorta::faAnyFile),
          [](std::int32_t aProc, const std::u16string&) { DrawBar(aProc); },
          [&](const std::u16string& aText) {
            failures.push_back(aText);
            return true;
          });
      std::fputc('\n', stderr);
    } else {
      const vorta::TSearchRec found = fr::FRGetSearchRec(source);
      if (fr::FRIsDirectory(target)) target = fr::GetLocalPathWithDelimitorExt(target) + found.Name;
      DrawBar(0);
      fr::FRAttribCopyFileCheck(source.c_str(), target.c_str(), static_cast<std::uint32_t>(found.Attr));
      DrawBar(100);
      std::fputc('\n', stderr);
    }
  } catch (const vorta::Exception& e) {
    failures.push_back(e.Message());
  }
  if (failures.empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "vortactl copy: nepodařilo se (%zu):\n", failures.size());
  for (std::u16string failure : failures) {
    // The library's messages break lines with CR alone, for a message box.
    for (char16_t& c : failure) {
      if (c == u'\r') c = u' ';
    }
    std::fprintf(stderr, "  %s\n", vorta::ToUtf8(vorta::Trim(failure)).c_str());
  }
  return 1;
}

const WholeLineCommandRegistrar kCopy({"copy", "<zdroj> <cíl> [--tree]: kopírování souboru nebo složky s průběhem", &Copy});

}  // namespace
}  // namespace vortactl
