/// \file
/// InstallFunc: one string value read from the registry by the textual name of its root key (as
/// installer scripts and configuration files write it), and the records, callback and entry-point types
/// through which an installer and the plug-in modules (DLLs) that it loads exchange work.
///
/// The plug-in types are a C-compatible binary interface, so that a plug-in built with another compiler
/// (or in another language) receives them safely: plain records of fixed layout, texts as pointers to
/// zero-terminated UTF-16, the callback as a code and data pointer pair, variants as the platform's OLE
/// Automation VARIANT, and the platform's standard calling convention throughout (__stdcall on 32-bit
/// Windows; the one convention of 64-bit Windows). The library itself uses none of them.
///
/// Off Windows there is no registry: LoadRegistryString answers the empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorta/Exceptions.h"
#include "vorta/Export.h"
#include "vorta/WinApi.h"

/// Registry strings by the root key's name, and the binary interface between an installer and its
/// plug-ins.
namespace vorta::InstallFunc {

// ---- Records ----

/// What the installer reports through the callback: a progress value, the source and the destination of
/// the item at hand (zero-terminated UTF-16, owned by whoever fills the record and valid during the call;
/// null reads as the empty text), whether to add the item to the installer's log and whether to show it.
/// 16 bytes in a 32-bit process (offsets 0, 4, 8, 12, 13); the same fields, pointer-aligned, in a 64-bit one.
struct TCallbackRec {
  std::int32_t crProc;       ///< the progress value
  const char16_t* crSource;  ///< the item's source
  const char16_t* crDest;    ///< the item's destination
  bool crAddLog;             ///< add the item to the installer's log
  bool crShow;               ///< show the item
};
/// A pointer to a callback record.
using PCallbackRec = TCallbackRec*;

/// How a file is copied: overwrite an existing one, only over an older version, register it afterwards.
struct TCopyFileStruct {
  bool cfsOver;     ///< overwrite an existing file
  bool cfsVersion;  ///< copy only over an older version
  bool cfsRegistr;  ///< register the file afterwards
};

static_assert(sizeof(bool) == 1, "Booleans are one byte");
static_assert(sizeof(TCopyFileStruct) == 3 && offsetof(TCopyFileStruct, cfsVersion) == 1 &&
              offsetof(TCopyFileStruct, cfsRegistr) == 2);
static_assert(offsetof(TCallbackRec, crProc) == 0);
static_assert(sizeof(void*) != 4 ||
                  (sizeof(TCallbackRec) == 16 && offsetof(TCallbackRec, crSource) == 4 &&
                   offsetof(TCallbackRec, crDest) == 8 && offsetof(TCallbackRec, crAddLog) == 12 &&
                   offsetof(TCallbackRec, crShow) == 13),
              "the 32-bit layout of the installer's callback record");
static_assert(sizeof(void*) != 8 ||
                  (sizeof(TCallbackRec) == 32 && offsetof(TCallbackRec, crSource) == 8 &&
                   offsetof(TCallbackRec, crDest) == 16 && offsetof(TCallbackRec, crAddLog) == 24 &&
                   offsetof(TCallbackRec, crShow) == 25),
              "the 64-bit layout of the installer's callback record");

// ---- The callback ----

/// A routine bound to an object: Code is called with Data (the object) and the record. Either may be
/// null: an empty callback (Code null) reports nothing. Laid out as two pointers, code first.
struct TCallBackFunction {
  void(VORTA_WINAPI* Code)(void* Data, PCallbackRec aCallRec);  ///< the routine; null: an empty callback
  void* Data;                                                   ///< the object, passed to Code

  /// Whether there is a routine.
  explicit operator bool() const { return Code != nullptr; }
  /// Calls the routine when there is one.
  void operator()(PCallbackRec aCallRec) const {
    if (Code) Code(Data, aCallRec);
  }
};
static_assert(sizeof(TCallBackFunction) == 2 * sizeof(void*) && offsetof(TCallBackFunction, Data) == sizeof(void*));

// ---- Variants ----

/// The platform's OLE Automation VARIANT (oaidl.h), by layout: a type tag (VT_*), three reserved words and
/// the value; 16 bytes in a 32-bit process, 24 in a 64-bit one. The Windows builds check it against the
/// system's VARIANT.
///
/// How a plug-in uses it: the installer passes the address of a VARIANT that it owns, normally an array of
/// variants (vt == VT_ARRAY | VT_VARIANT, 0x200C, parray a SAFEARRAY), sometimes a single value. The
/// plug-in reads it with the system's variant and safe-array calls (oleaut32.dll: VariantChangeType,
/// SafeArrayGetLBound, SafeArrayGetUBound, SafeArrayGetElement). It may give it a new value: first
/// VariantClear on it, then fill it with memory from those same calls (SysAllocString, SafeArrayCreate),
/// never its own allocator; the installer clears it with VariantClear when done. A plug-in never frees it.
struct TOleVariant {
  std::uint16_t vt;          ///< the type tag (VT_*)
  std::uint16_t wReserved1;  ///< reserved
  std::uint16_t wReserved2;  ///< reserved
  std::uint16_t wReserved3;  ///< reserved
  /// The value of a user-defined type (VT_RECORD).
  struct TRecord {
    void* pvRecord;  ///< the record's data
    void* pRecInfo;  ///< its IRecordInfo
  };
  union {
    std::int64_t llVal;  ///< VT_I8
    std::int32_t lVal;   ///< VT_I4
    double dblVal;       ///< VT_R8
    char16_t* bstrVal;  ///< a BSTR: SysAllocString memory, its byte length in the 32 bits before it
    void* parray;       ///< a SAFEARRAY*
    void* byref;        ///< the value's address (VT_BYREF)
    TRecord record;     ///< VT_RECORD
  };
};
static_assert(offsetof(TOleVariant, llVal) == 8);
static_assert(sizeof(TOleVariant) == (sizeof(void*) == 8 ? 24 : 16));

/// A BSTR: a zero-terminated UTF-16 text allocated with SysAllocString; null is the empty text.
using TBStr = char16_t*;

// ---- Plug-in entry points ----

/// A plug-in's working routine: reports through aCallBack, takes its arguments in *aVarArr; answers a
/// status of the plug-in's own.
using TDLLProc = std::int32_t(VORTA_WINAPI*)(TCallBackFunction aCallBack, TOleVariant* aVarArr);
/// The same, answering a text: a BSTR that the plug-in allocates with SysAllocString and the installer
/// frees with SysFreeString (null for the empty text).
using TDLLFunc = TBStr(VORTA_WINAPI*)(TCallBackFunction aCallBack, TOleVariant* aVarArr);
/// Hands the plug-in a handle of the installer (its main window); pointer-sized.
using THandlePassDLLProc = void(VORTA_WINAPI*)(std::uintptr_t Handle);

// ---- Exceptions ----

/// Raised by installer routines to end the installation.
class VORTA_API EExitException : public Exception {
 public:
  using Exception::Exception;
  /// The destructor, defined in the library.
  ~EExitException() override;
};

// ---- Registry ----

/// The string value aName of the key aKey under the root key named aRootKey exactly as RegUtils'
/// DecodeRegRootKey names it ("HKEY_LOCAL_MACHINE", ...). The key is opened for reading, so a key that
/// the user may read but not change is read. The empty text when the root name is empty or unknown, or
/// the key or the value is missing; a value that is not a string (REG_SZ, REG_EXPAND_SZ, not expanded)
/// raises ERegistryException naming it.
VORTA_API std::u16string LoadRegistryString(const std::u16string& aRootKey, const std::u16string& aKey,
                                             const std::u16string& aName);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::InstallFunc
