// BrowseForFolderUn's Browse: the host toolkit's folder dialog, rooted at the folder's drive part.
#include "vorta/BrowseForFolderUn.h"

#include "files/Paths.h"
#include "platform/UserInterface.h"
#include "registry/Units.h"

namespace vorta::BrowseForFolderUn {

// The drive part becomes the dialog's root and the whole folder its preselection; aFolder changes
// only when a folder is chosen.
bool Browse(std::u16string& aFolder, const std::u16string& aCaption) {
  std::u16string chosen;
  if (!platform::Use<platform::UserInterface>().SelectFolder(aCaption, files::ExtractFileDrive(aFolder), aFolder,
                                                              chosen)) {
    return false;
  }
  aFolder = std::move(chosen);
  return true;
}

frame::UnitLifetime& Lifetime() {
  // No setup or release hooks: the unit keeps no state.
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::BrowseForFolderUn
