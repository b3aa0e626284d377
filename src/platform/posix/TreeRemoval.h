// The file-system facility's removal of a whole folder tree on POSIX systems (FileSystem::RemoveTree),
// kept apart from the other file calls.
#pragma once

#include <string>

#include "platform/Files.h"

namespace vorta::platform {

FileSystem::TreeRemoval RemoveTreeInPlace(const std::u16string& folder, std::u16string& failed);

}  // namespace vorta::platform
