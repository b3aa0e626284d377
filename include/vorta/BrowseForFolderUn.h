/// \file
/// BrowseForFolderUn: lets the user pick a folder in the shell's folder dialog.
///
/// Off Windows there is no shell dialog: Browse shows nothing and answers false.
#pragma once

#include <string>

#include "vorta/Export.h"

/// The shell's folder dialog.
namespace vorta::BrowseForFolderUn {

/// Shows the shell's folder dialog (its newer, resizable style) with the caption, owned by no window,
/// rooted at the drive part of aFolder ("C:" of "C:\Data", "\\server\share" of a UNC path; the whole
/// namespace for a relative or empty path, or a drive the shell cannot find) and with aFolder selected.
/// The dialog offers folders of the file system only, with no edit box and no button for a new folder.
/// True when the user confirmed a folder, which is then stored in aFolder; on Cancel aFolder is unchanged.
VORTA_API bool Browse(std::u16string& aFolder, const std::u16string& aCaption);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::BrowseForFolderUn
