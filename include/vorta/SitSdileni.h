/// \file
/// SitSdileni: publishing a folder as a network share of this computer, removing the share again,
/// turning a UNC path of a local share back into a local path, and granting an account an access right
/// on a file, folder or share. The share routines load the system's share library by name for each call
/// (netapi32.dll on the NT family, svrapi.dll on the 9x family) and free it before they return.
///
/// Share names, folders, remarks and the UNC path are short strings (vorta/ShortString.h) in the ANSI
/// code page; the NT family's share service gets them as UTF-16.
///
/// Off Windows there is no share service and no access control: DejSdiletAdresar shows the library box
/// of the 9x family ("Soubor SVRAPI.DLL nenalezen. ...") and answers 1, ZrusSdileni does nothing,
/// LokalniCesta answers its input and AddAccessRights answers false.
#pragma once

#include <cstdint>
#include <string>

#include "vorta/Export.h"
#include "vorta/ShortString.h"

/// Network shares of this computer and access rights.
namespace vorta::SitSdileni {

/// A share name: at most 12 characters, a longer name is cut to its first 12.
using TJmenoSdileni = TShortString<12>;
/// Folders, remarks and UNC paths: at most 255 characters.
using TShortPath = TShortString<255>;

/// The access a share gives.
enum class TTypSdileni : std::uint8_t {
  TTSPouzeCteni = 0,  ///< read only
  TTSZapisCteni = 1,  ///< read and write
};

/// Shares aFolder as aJmeno (upper-cased, 12 characters at most) with the remark aPopis, read only or
/// read and write, replacing a share of that name. Answers 0 when the share exists afterwards (the
/// service's 2118, a duplicate, counts as success) and then sets aUNC to "\\COMPUTER\SHARE\" cut to
/// aUNC's capacity; 0 with aUNC empty when the share library lacks NetShareAdd or NetShareDel; 1 after
/// the box that says the share library or the computer's name is missing; otherwise the status of the
/// refused NetShareAdd, after the sharing error box. aUNC is empty in every case but success.
/// Boxes: caption "Chyba !", OK only, no owner.
VORTA_API std::int32_t DejSdiletAdresar(const TJmenoSdileni& aJmeno, const TShortPath& aAdresar,
                                        const TShortPath& aPopis, TTypSdileni aTyp, TShortStringRef aUNC);

/// Removes the share (its name upper-cased, 12 characters at most); a share that does not exist is no
/// error and the service's status is not reported. A share library that cannot be loaded is passed
/// over silently. Raises EOSError when the system's version cannot be read, and on the NT family when
/// netapi32.dll lacks NetShareDel.
VORTA_API void ZrusSdileni(const TJmenoSdileni& aJmeno);

/// On the 9x family, "\\SERVER\SHARE\rest" of a share of this computer becomes the share's folder
/// followed directly by "\rest" (a folder that ends in "\" gives a doubled delimiter). Every other
/// path, every path on the NT family, and every path whose share cannot be looked up, is answered
/// unchanged; so is a path that starts with "\" but has fewer than four characters. Raises EOSError
/// when the system's version cannot be read.
VORTA_API std::u16string LokalniCesta(const std::u16string& aCesta);

/// Grants aAccount (a user or group: "name" or "DOMAIN\name") the rights aAccessMask on a file or
/// folder (aShare false) or on a share of this computer (aShare true): the account's explicit entries
/// in the object's access list are replaced by one access-allowed entry that files and subfolders
/// inherit, placed after the other explicit entries and before the inherited ones, which stay as they
/// were; a protected or auto-inherited list stays so. True when the new list has been written; false
/// after any failure (an empty or unknown account, an object that cannot be read or written), and then
/// the object's security is as it was. Nothing is shown or raised.
VORTA_API bool AddAccessRights(const std::u16string& aObjectName, const std::u16string& aAccount, bool aShare,
                               std::uint32_t aAccessMask);

/// Unit start and stop: the start forgets the system version the share routines remembered.
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::SitSdileni
