// vortactl copy: copies a file, or a folder's files (with --tree the whole tree), as an installer
// copies them (FRAttribCopyFileCheck, FRCopyDirList), with a progress bar driven by the copy's own
// progress reports. It asks nothing: every failure is listed at the end, and the exit code says
// whether there was one.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace fr = vorta::FileRoutines;

int Copy(const std::u16string& from, const std::u16string& to, bool tree) {
  // The free-space check asks the disk of an absolute path.
  const std::u16string source = std::filesystem::absolute(std::filesystem::path(from)).u16string();
  std::u16string target = std::filesystem::absolute(std::filesystem::path(to)).u16string();
  std::vector<std::u16string> failures;
  try {
    if (fr::FRIsDirectory(source)) {
      fr::FRCopyDirList(
          source, target, tree, static_cast<std::int32_t>(vorta::faAnyFile),
          [](std::int32_t aProc, const std::u16string&) { DrawProgress(aProc); },
          [&](const std::u16string& aText) {
            failures.push_back(aText);
            return true;
          });
    } else {
      const vorta::TSearchRec found = fr::FRGetSearchRec(source);
      if (fr::FRIsDirectory(target)) target = fr::GetLocalPathWithDelimitorExt(target) + found.Name;
      DrawProgress(0);
      fr::FRAttribCopyFileCheck(source.c_str(), target.c_str(), static_cast<std::uint32_t>(found.Attr));
      DrawProgress(100);
    }
  } catch (const vorta::Exception& e) {
    failures.push_back(e.Message());
  }
  EndProgress();
  if (failures.empty()) return kDone;
  PrintFailures(u"vortactl copy", failures);
  return kFailed;
}

Runner DefineCopy(CLI::App& command) {
  const Arg from = AddArgument(command, "zdroj", "soubor, nebo složka, jejíž soubory se zkopírují");
  const Arg to = AddArgument(command, "cíl", "cílový soubor nebo složka");
  auto tree = std::make_shared<bool>(false);
  command.add_flag("--tree", *tree, "celý strom složky i s podsložkami");
  return [=] {
    if (from.Text().empty() || to.Text().empty()) throw UsageError(u"zdroj ani cíl nesmí být prázdný");
    return Copy(from.Text(), to.Text(), *tree);
  };
}

const CommandRegistrar kCopy({"copy", "kopírování souboru nebo složky s průběhem; na nic se neptá, chyby vypíše na konci",
                              &DefineCopy});

}  // namespace
}  // namespace vortactl
