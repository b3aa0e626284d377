// vortactl browse: the folder dialog of the installers (Browse), rooted at the folder's drive with the
// folder selected; prints the chosen folder. Exit code 3 when the user cancels (always off Windows,
// where there is no dialog).
#include <cstdio>

#include "Commands.h"
#include "vorta/BrowseForFolderUn.h"

namespace vortactl {
namespace {

int BrowseFolder(const Args& args) {
  if (args.size() > 2) {
    std::fputs("Použití: vortactl browse [složka] [titulek]\n", stderr);
    return 2;
  }
  std::u16string folder = args.size() > 0 ? args[0] : u"";
  const std::u16string caption = args.size() > 1 ? args[1] : u"Vyberte složku";
  if (!vorta::BrowseForFolderUn::Browse(folder, caption)) {
    std::fputs("Zrušeno.\n", stderr);
    return 3;
  }
  PrintLine(folder);
  return 0;
}

const CommandRegistrar kBrowse({"browse", "[složka] [titulek]: výběr složky v dialogu", &BrowseFolder});

}  // namespace
}  // namespace vortactl
