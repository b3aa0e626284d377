// Win32 registry: RegOpenKeyExW / RegCreateKeyExW, the value calls, enumeration, and a key-tree
// delete of our own (RegDeleteTreeW first came with Vista; the library still runs on XP).
#include "platform/Registry.h"

#include <vector>

#include "platform/win32/Wide.h"
#include "vorta/Exceptions.h"

namespace vorta::platform {

// The predefined keys are pointer constants, which a constant expression cannot compare; spelling
// HKEY as an integer type for these lines checks the header's own definitions against ours.
#define HKEY ULONG_PTR
static_assert(HKEY_CLASSES_ROOT == regroot::ClassesRoot);
static_assert(HKEY_CURRENT_USER == regroot::CurrentUser);
static_assert(HKEY_LOCAL_MACHINE == regroot::LocalMachine);
static_assert(HKEY_USERS == regroot::Users);
static_assert(HKEY_PERFORMANCE_DATA == regroot::PerformanceData);
static_assert(HKEY_CURRENT_CONFIG == regroot::CurrentConfig);
static_assert(HKEY_DYN_DATA == regroot::DynData);
#undef HKEY
static_assert(regaccess::QueryValue == KEY_QUERY_VALUE && regaccess::SetValue == KEY_SET_VALUE &&
              regaccess::EnumerateSubKeys == KEY_ENUMERATE_SUB_KEYS && regaccess::Read == KEY_READ &&
              regaccess::Write == KEY_WRITE && regaccess::AllAccess == KEY_ALL_ACCESS);
static_assert(regerror::NotFound == ERROR_FILE_NOT_FOUND && regerror::AccessDenied == ERROR_ACCESS_DENIED);

void RegistryKeyPolicy::Close(Handle key) { ::RegCloseKey(reinterpret_cast<HKEY>(key)); }

namespace {

HKEY H(RegistryRoot key) { return reinterpret_cast<HKEY>(key); }

// The path as the registry calls take it: one leading backslash dropped.
const wchar_t* SubkeyPath(const std::u16string& path) {
  return W(path) + (!path.empty() && path.front() == u'\\' ? 1 : 0);
}

// A value's type and raw bytes; the error is 0 or the OS error of the query.
struct RawValue {
  LONG error = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

RawValue QueryValue(HKEY key, const std::u16string& name) {
  RawValue v;
  DWORD size = 0;
  v.error = ::RegQueryValueExW(key, W(name), nullptr, &v.type, nullptr, &size);
  // The value may grow between the size query and the read: ask again until it fits.
  while (v.error == ERROR_SUCCESS || v.error == ERROR_MORE_DATA) {
    v.data.resize(size);
    DWORD got = size;
    v.error = ::RegQueryValueExW(key, W(name), nullptr, &v.type, v.data.empty() ? nullptr : v.data.data(), &got);
    if (v.error == ERROR_SUCCESS) {
      v.data.resize(got);
      break;
    }
    if (v.error != ERROR_MORE_DATA) break;
    size = got > size ? got : size + 256;
  }
  return v;
}

// Lists names by index (RegEnumValueW or RegEnumKeyExW) until the system says there are no more.
// The buffer starts at the longest name the key reports and grows when a name was added meanwhile.
template <class Enumerate>
std::vector<std::u16string> EnumerateNames(DWORD longest, Enumerate enumerate) {
  std::vector<std::u16string> names;
  std::vector<wchar_t> buffer(longest + 1);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG rc = enumerate(index, buffer.data(), &length);
    // Names are at most 16383 characters: a buffer far past that means the system keeps refusing.
    if (rc == ERROR_MORE_DATA && buffer.size() < 65536) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    names.push_back(U(buffer.data(), length));
    ++index;
  }
  return names;
}

LONG DeleteTree(HKEY parent, const wchar_t* name) {
  HKEY raw = nullptr;
  LONG rc = ::RegOpenKeyExW(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &raw);
  if (rc != ERROR_SUCCESS) return rc;
  RegistryKey key(reinterpret_cast<RegistryRoot>(raw));
  DWORD longest = 0;
  ::RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
  // Collect first: deleting while enumerating shifts the indexes.
  const std::vector<std::u16string> children = EnumerateNames(longest, [raw](DWORD i, wchar_t* buf, DWORD* len) {
    return ::RegEnumKeyExW(raw, i, buf, len, nullptr, nullptr, nullptr, nullptr);
  });
  LONG firstError = ERROR_SUCCESS;
  for (const std::u16string& child : children) {
    const LONG childRc = DeleteTree(raw, W(child));
    if (childRc != ERROR_SUCCESS && firstError == ERROR_SUCCESS) firstError = childRc;
  }
  key.reset();
  if (firstError != ERROR_SUCCESS) return firstError;
  return ::RegDeleteKeyW(parent, name);
}

class Win32Registry final : public Registry {
 public:
  std::uint32_t OpenKey(RegistryRoot root, const std::u16string& path, std::uint32_t access,
                        RegistryKey& key) override {
    key.reset();
    HKEY raw = nullptr;
    const LONG rc = ::RegOpenKeyExW(H(root), SubkeyPath(path), 0, access, &raw);
    if (rc == ERROR_SUCCESS) key.reset(reinterpret_cast<RegistryRoot>(raw));
    return static_cast<std::uint32_t>(rc);
  }

  std::uint32_t CreateKey(RegistryRoot root, const std::u16string& path, std::uint32_t access,
                          RegistryKey& key) override {
    key.reset();
    HKEY raw = nullptr;
    const LONG rc = ::RegCreateKeyExW(H(root), SubkeyPath(path), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                      nullptr, &raw, nullptr);
    if (rc == ERROR_SUCCESS) key.reset(reinterpret_cast<RegistryRoot>(raw));
    return static_cast<std::uint32_t>(rc);
  }

  bool ValueExists(RegistryRoot key, const std::u16string& name) override {
    return ::RegQueryValueExW(H(key), W(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  std::u16string ReadString(RegistryRoot key, const std::u16string& name) override {
    const RawValue v = QueryValue(H(key), name);
    if (v.error != ERROR_SUCCESS) return {};
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) {
      throw ERegistryException(ERegistryException::Reason::InvalidType, name);
    }
    // The stored data need not end in NUL, nor have an even length: take whole characters up to NUL.
    std::u16string text(v.data.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
    }
    const auto nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
  }

  std::uint32_t ReadInteger(RegistryRoot key, const std::u16string& name) override {
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = ::RegQueryValueExW(H(key), W(name), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value) return value;
    if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
      throw ERegistryException(ERegistryException::Reason::InvalidType, name);
    }
    throw ERegistryException(ERegistryException::Reason::GetDataFailed, name, static_cast<std::uint32_t>(rc));
  }

  void WriteString(RegistryRoot key, const std::u16string& name, const std::u16string& value) override {
    const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    const LONG rc =
        ::RegSetValueExW(H(key), W(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size);
    if (rc != ERROR_SUCCESS) {
      throw ERegistryException(ERegistryException::Reason::SetDataFailed, name, static_cast<std::uint32_t>(rc));
    }
  }

  void WriteInteger(RegistryRoot key, const std::u16string& name, std::uint32_t value) override {
    const DWORD data = value;
    const LONG rc =
        ::RegSetValueExW(H(key), W(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    if (rc != ERROR_SUCCESS) {
      throw ERegistryException(ERegistryException::Reason::SetDataFailed, name, static_cast<std::uint32_t>(rc));
    }
  }

  std::uint32_t DeleteValue(RegistryRoot key, const std::u16string& name) override {
    return static_cast<std::uint32_t>(::RegDeleteValueW(H(key), W(name)));
  }

  std::vector<std::u16string> ValueNames(RegistryRoot key) override {
    DWORD longest = 0;
    ::RegQueryInfoKeyW(H(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                       nullptr, nullptr);
    return EnumerateNames(longest, [key](DWORD i, wchar_t* buf, DWORD* len) {
      return ::RegEnumValueW(H(key), i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::vector<std::u16string> SubkeyNames(RegistryRoot key) override {
    DWORD longest = 0;
    ::RegQueryInfoKeyW(H(key), nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    return EnumerateNames(longest, [key](DWORD i, wchar_t* buf, DWORD* len) {
      return ::RegEnumKeyExW(H(key), i, buf, len, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::uint32_t DeleteKeyTree(RegistryRoot root, const std::u16string& path) override {
    const wchar_t* subkey = SubkeyPath(path);
    // An empty name would empty the root of every subkey before failing to delete the root itself.
    if (*subkey == L'\0') return regerror::AccessDenied;
    return static_cast<std::uint32_t>(DeleteTree(H(root), subkey));
  }
};

}  // namespace

Registry& Registry::Default() {
  static Win32Registry registry;
  return registry;
}

}  // namespace vorta::platform
