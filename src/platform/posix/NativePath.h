// The file-system facility's conversion of paths to and from the bytes Linux names files with, for the
// other POSIX facilities that take or give paths (defined with the file-system facility, Files.cpp).
#pragma once

#include <string>
#include <string_view>

namespace vorta::platform {

// The path holds no U+0000, which would end it as a C string: the facilities' defaults refuse one before
// (platform/PathChecks.h).
std::string NativePath(const std::u16string& path);
std::u16string PathFromNative(std::string_view bytes);

}  // namespace vorta::platform
