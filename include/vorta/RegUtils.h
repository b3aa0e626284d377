/// \file
/// RegUtils: one-call registry operations for installers (test, create, write, read, delete keys and
/// their string values; root keys by name) and shell shortcut creation. Each call opens the registry
/// afresh, works on one key and closes it on every way out.
///
/// Off Windows there is no registry and no shell link object: every key is missing, so
/// RegistrKeyExists and AddKeyRegistr answer false, AddToRegistr raises "Chyba při zápisu do registru!",
/// ReadRegistrKey and WriteRegistrKey raise their cannot-open errors, DeleteFromRegistr does nothing,
/// and VytvorLNK writes nothing and answers whether a file already exists at the link path.
/// Nothing else is raised.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"
#include "vorta/RegistryRoots.h"
#include "vorta/StringList.h"

/// One-call registry operations and shell shortcuts for installers.
/// Key paths are relative to the root key; a leading "\" means the same as none.
namespace vorta::RegUtils {

/// A root key: the platform's HKEY, pointer-sized; 0 is no key. The predefined ones: RootKeys.
using TRootKey = vorta::TRootKey;
namespace RootKeys = vorta::RootKeys;

/// True when the key exists and can be opened for reading.
VORTA_API bool RegistrKeyExists(TRootKey aRootKey, const std::u16string& aKey);

/// The root key of a name exactly as written ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
/// "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA");
/// any other text (another letter case, an abbreviation, empty) gives 0.
VORTA_API TRootKey DecodeRegRootKey(const std::u16string& aRootKey);

/// Opens the key with full access, creating it and its missing parents; true when that worked.
VORTA_API bool AddKeyRegistr(TRootKey aRootKey, const std::u16string& aKey);

/// Opens or creates the key (full access) and writes the value as REG_SZ, replacing one of that name.
/// A key that cannot be opened or created raises Exception "Chyba při zápisu do registru!"; a refused
/// write raises ERegistryException naming the value.
VORTA_API void AddToRegistr(TRootKey aRootKey, const std::u16string& aKey, const std::u16string& aName,
                            const std::u16string& aValue);

/// Deletes the key with all its subkeys when it exists; a missing key is no error. A failure (also the
/// root key itself, an empty path, which is never deleted) raises Exception "Chyba při mazání z registru!".
VORTA_API void DeleteFromRegistr(TRootKey aRootKey, const std::u16string& aKey);

/// Replaces the list's lines by the key's values as "name=value", in the order the system lists them;
/// the unnamed default value is left out when it comes first. The key is opened for reading only, so
/// keys that a user may read but not change (HKEY_LOCAL_MACHINE for non-administrators) can be read.
/// A key that cannot be opened raises Exception "Chyba při čtení z registru!\rNepodařilo se otevřít
/// klíč <key>."; a value that is not a string raises ERegistryException naming it.
VORTA_API void ReadRegistrKey(TRootKey aRootKey, const std::u16string& aKey, TStringList& aList);

/// Writes each line's name with the value of the first line of that name (names compare without regard
/// to case) as REG_SZ into the existing key, opened with full access. A line without "=" (a blank line,
/// a comment) is skipped; a line "=x" writes the key's unnamed default value. A key that cannot be
/// opened raises Exception "Chyba při čtení z registru!" and creates nothing; a refused write raises
/// ERegistryException.
VORTA_API void WriteRegistrKey(TRootKey aRootKey, const std::u16string& aKey, const TStringList& aList);

/// Creates the shortcut aLinkFile that starts aTarget with aArguments in the target's folder (the
/// target without a trailing "\", cut after its last "\" or ":", again without a trailing "\"). The
/// link's own folder is created first when missing, one level only. All five texts are single-byte in
/// the ANSI code page; aReserved1 and aReserved5 are accepted and not used. Description, icon, hot key
/// and show command keep the system's defaults.
/// The answer is whether a file exists at aLinkFile afterwards; nothing else is reported or raised.
/// A link path longer than 259 characters does not fit the save's path buffer: nothing is created then.
VORTA_API bool VytvorLNK(const std::string& aLinkFile, const std::string& aReserved1, const std::string& aTarget,
                         const std::string& aArguments, const std::string& aReserved5);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::RegUtils
