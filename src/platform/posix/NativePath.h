// The file-system facility's conversion of paths to and from the bytes Linux names files with, for the
// other POSIX facilities that take or give paths (defined with the file-system facility, Files.cpp).
#pragma once

#include <string>
#include <string_view>

namespace vorta::platform {

std::string NativePath(const std::u16string& path);
std::u16string PathFromNative(std::string_view bytes);

}  // namespace vorta::platform
