// vortactl browse: the folder dialog of the installers (Browse), rooted at the folder's drive with the
// folder selected; prints the chosen folder. Exit code 3 when the user cancels. Off Windows there is no
// dialog: the command says so and fails (exit 1).
#include "Commands.h"
#include "vorta/BrowseForFolderUn.h"
#include "vorta/Exceptions.h"

namespace vortactl {
namespace {

Runner DefineBrowse(CLI::App& command) {
  const Arg folder = AddArgument(command, "složka", "předvybraná složka (dialog začíná na jejím disku)", Optional);
  const Arg caption = AddArgument(command, "titulek", "text nad stromem složek", Optional);
  return [=] {
#ifndef _WIN32
    throw vorta::Exception(u"Dialog pro výběr složky je jen ve Windows.");
#endif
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
