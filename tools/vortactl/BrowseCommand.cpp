// vortactl browse: the folder dialog of the installers (Browse), rooted at the folder's drive with the
// folder selected; prints the chosen folder. Exit code 3 when the user cancels (always off Windows,
// where there is no dialog).
#include "Commands.h"
#include "vorta/BrowseForFolderUn.h"

namespace vortactl {
namespace {

Runner DefineBrowse(CLI::App& command) {
  const Arg folder = AddArgument(command, "složka", "předvybraná složka (dialog začíná na jejím disku)", Optional);
  const Arg caption = AddArgument(command, "titulek", "text nad stromem složek", Optional);
  return [=] {
    std::u16string chosen = folder.Given() ? folder.Text() : u"";
    if (!vorta::BrowseForFolderUn::Browse(chosen, caption.Given() ? caption.Text() : u"Vyberte složku")) {
      throw CommandCancelled();
    }
    PrintLine(chosen);
    return kDone;
  };
}

const CommandRegistrar kBrowse({"browse", "výběr složky v dialogu instalátorů", &DefineBrowse});

}  // namespace
}  // namespace vortactl
