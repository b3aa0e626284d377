// vortactl's arguments: CLI11 holds them as UTF-8; the commands take them as UTF-16.
#include "Commands.h"
#include "vorta/FileRoutines.h"

#include "vorta/Text.h"

namespace vortactl {

UsageError::UsageError(std::u16string_view message)
    : std::runtime_error(vorta::ToUtf8(message)), message_(message) {}

#ifdef _WIN32
// The command line came as UTF-16 and was made UTF-8 for CLI11 (Main.cpp).
std::u16string ArgumentText(const std::string& argument) { return vorta::FromUtf8(argument); }
#else
// Linux arguments are bytes, often file names: valid UTF-8 is read as UTF-8 and every other byte
// becomes U+DC00 plus the byte, as the library reads file names, so such a name opens the same file.
std::u16string ArgumentText(const std::string& argument) {
  std::u16string text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(argument.data());
  const std::size_t size = argument.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      text.push_back(lead);
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    if (!valid) {
      text.push_back(static_cast<char16_t>(0xDC00 + lead));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return text;
}
#endif

bool Arg::Given() const { return option_->count() > 0; }

std::u16string Arg::Text() const { return ArgumentText(*value_); }

const Arg& Arg::Check(ValueCheck check) const {
  option_->check(CLI::Validator(
      [check](std::string& value) { return vorta::ToUtf8(check(ArgumentText(value))); }, std::string()));
  return *this;
}

std::vector<std::u16string> ArgList::Texts() const {
  std::vector<std::u16string> texts;
  for (const std::string& value : *values_) texts.push_back(ArgumentText(value));
  return texts;
}

Arg AddArgument(CLI::App& command, const std::string& name, const std::string& description, Presence presence) {
  auto value = std::make_shared<std::string>();
  CLI::Option* option = command.add_option(name, *value, description)->type_name("");
  if (presence == Required) option->required();
  return Arg(option, value);
}

ArgList AddArguments(CLI::App& command, const std::string& name, const std::string& description,
                     Presence presence) {
  auto values = std::make_shared<std::vector<std::string>>();
  CLI::Option* option = command.add_option(name, *values, description)->type_name("");
  if (presence == Required) option->required();
  return ArgList(values);
}

std::u16string FolderArgument(const std::u16string& folder) {
#ifdef _WIN32
  return vorta::FileRoutines::GetLocalPathWithDelimitorExt(folder);
#else
  // The library's helper adds "\\" to a folder that does not begin with "/": a relative one here.
  if (folder.empty() || folder.back() == u'/') return folder;
  return folder + u'/';
#endif
}

}  // namespace vortactl
