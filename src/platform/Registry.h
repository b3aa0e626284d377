// The registry facility: open or create a key with given rights, read and write string and 32-bit
// values, list value and subkey names, delete a value or a whole key tree. Keys are named by a path
// under a root key (a predefined root or any open key); a leading backslash means the same as none.
// Off Windows there is no registry: every open and every delete answers ERROR_FILE_NOT_FOUND, so the
// operations on an open key are never reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Facility.h"
#include "platform/UniqueHandle.h"
#include "vorta/RegistryRoots.h"

namespace vorta::platform {

// An HKEY: a predefined root (vorta/RegistryRoots.h) or a key opened through this facility; 0 is no key.
using RegistryRoot = TRootKey;
namespace regroot = RootKeys;

// Access rights of an opened key (REGSAM), by value.
namespace regaccess {
inline constexpr std::uint32_t QueryValue = 0x0001;       // KEY_QUERY_VALUE
inline constexpr std::uint32_t SetValue = 0x0002;         // KEY_SET_VALUE
inline constexpr std::uint32_t EnumerateSubKeys = 0x0008; // KEY_ENUMERATE_SUB_KEYS
inline constexpr std::uint32_t Read = 0x20019;            // KEY_READ
inline constexpr std::uint32_t Write = 0x20006;           // KEY_WRITE
inline constexpr std::uint32_t AllAccess = 0xF003F;       // KEY_ALL_ACCESS
}  // namespace regaccess

// Closing is RegCloseKey on Windows (defined per OS); a predefined root is never owned.
struct RegistryKeyPolicy {
  using Handle = RegistryRoot;
  static constexpr Handle Invalid() { return 0; }
  static void Close(Handle key);
};
using RegistryKey = UniqueHandle<RegistryKeyPolicy>;

// Win32 error codes the facility answers with on every OS.
namespace regerror {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t NotFound = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t AccessDenied = 5;  // ERROR_ACCESS_DENIED
}  // namespace regerror

class Registry {
 public:
  virtual ~Registry() = default;

  // Open an existing key, or open it creating it and its missing parents. Both answer 0 and fill
  // `key`, or answer the OS error and leave `key` empty. An empty path opens the root itself anew.
  virtual std::uint32_t OpenKey(RegistryRoot root, const std::u16string& path, std::uint32_t access,
                                RegistryKey& key) = 0;
  virtual std::uint32_t CreateKey(RegistryRoot root, const std::u16string& path, std::uint32_t access,
                                  RegistryKey& key) = 0;

  // Values; the empty name is the key's unnamed default value.
  virtual bool ValueExists(RegistryRoot key, const std::u16string& name) = 0;
  // A REG_SZ or REG_EXPAND_SZ value (not expanded) up to its first NUL; a missing value reads as
  // the empty text. Any other type raises ERegistryException (invalid type) naming the value.
  virtual std::u16string ReadString(RegistryRoot key, const std::u16string& name) = 0;
  // A REG_DWORD value. Another type, or a value that is missing, raises ERegistryException.
  virtual std::uint32_t ReadInteger(RegistryRoot key, const std::u16string& name) = 0;
  // Write REG_SZ or REG_DWORD, replacing a value of that name; refusal raises ERegistryException.
  virtual void WriteString(RegistryRoot key, const std::u16string& name, const std::u16string& value) = 0;
  virtual void WriteInteger(RegistryRoot key, const std::u16string& name, std::uint32_t value) = 0;
  // 0, or the OS error (ERROR_FILE_NOT_FOUND for a missing value).
  virtual std::uint32_t DeleteValue(RegistryRoot key, const std::u16string& name) = 0;

  // Names in the order the system enumerates them; an unreadable key gives what was read so far.
  virtual std::vector<std::u16string> ValueNames(RegistryRoot key) = 0;
  virtual std::vector<std::u16string> SubkeyNames(RegistryRoot key) = 0;

  // Deletes the key with all its subkeys, depth first: 0, or the OS error of the first step that
  // failed (ERROR_FILE_NOT_FOUND when the key is missing). The root itself (an empty path) is never
  // deleted: that answers ERROR_ACCESS_DENIED and touches nothing.
  virtual std::uint32_t DeleteKeyTree(RegistryRoot root, const std::u16string& path) = 0;

  static Registry& Default();
};

}  // namespace vorta::platform
