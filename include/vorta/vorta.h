/**
 * \file
 * vorta's C interface: the library's routines for installers, Delphi and MSVC programs, scripts and
 * other languages. It compiles as C89, C99 and C++ of any standard, holds no C++ type, and every name
 * starts with vorta_ (VORTA_ for macros).
 *
 * Calling convention: stdcall on Windows (the one convention of x86_64 Windows there), exported by
 * these plain names, undecorated, from the 32-bit and the 64-bit vorta.dll alike; the platform's C
 * convention from libvorta.so on Linux.
 *
 * Text: vorta_char, UTF-16 (wchar_t, as Windows' W functions) on Windows and UTF-8 (char) on Linux,
 * always zero-terminated. A null text pointer passed in counts as the empty text. A text handed to a
 * callback is valid during that call only.
 *
 * Answers: every function that can fail answers a status: VORTA_OK (0), or
 *   - a negative code of the library's own (VORTA_E_...), below;
 *   - the operating system's error code (Windows' GetLastError, errno on Linux) when the failure
 *     carries one;
 *   - the database server's error code (as 335544344) when the server refused.
 * vorta_last_error_message then gives the calling thread's Czech message of that failure, the text the
 * C++ interface carries in its exception. A function that succeeds empties it. No exception of the
 * library's C++ code ever leaves a function of this interface.
 *
 * Output text goes into a buffer of the caller's: buffer and *size, its capacity in characters
 * (vorta_char units, the terminating zero included). On success *size becomes the length written,
 * without the zero. When the buffer is too small (or null) the function answers
 * VORTA_E_BUFFER_TOO_SMALL, writes nothing and sets *size to the capacity needed, the zero included.
 * Nothing the library answers has to be freed by the caller.
 *
 * Callbacks are plain functions of the same calling convention with a context pointer of the
 * caller's, passed back unchanged; a callback that answers nonzero cancels the operation.
 *
 * Threads: as for the C++ routines behind them (docs/threads.md): the dates, versions, files and
 * registry functions may be called from any thread at once; the server, service, database, sharing
 * and network functions, which read or change state of the process's (the selected server kind, the
 * server login), from one thread at a time; the folder dialog and the library's message boxes belong
 * to the thread that owns the host's windows. The last error message is the calling thread's own. A
 * callback runs on the thread that called the function.
 */
#ifndef VORTA_VORTA_H
#define VORTA_VORTA_H

/** The version of the library this header belongs to: major * 10000 + minor * 100 + patch (0.1.0 is
 * 100); vorta_version answers the loaded library's, which may be newer with the same major number. */
#define VORTA_C_VERSION 100

/** \typedef vorta_char
 * A character of the interface's texts: wchar_t (UTF-16) on Windows, char (UTF-8) on Linux. */
/** \def VORTA_CALL
 * The calling convention of the functions and of the callbacks: __stdcall on Windows, the platform's
 * C convention on Linux. */
/** \def VORTA_C_API
 * How the functions are declared: imported from vorta.dll on Windows (exported while the library
 * is built, VORTA_C_BUILDING), of default visibility on Linux. */
#ifdef _WIN32
#include <wchar.h>
typedef wchar_t vorta_char;
#define VORTA_CALL __stdcall
#if defined(VORTA_C_BUILDING)
#define VORTA_C_API __declspec(dllexport)
#else
#define VORTA_C_API __declspec(dllimport)
#endif
#else
typedef char vorta_char;
#define VORTA_CALL
#if defined(__GNUC__)
#define VORTA_C_API __attribute__((visibility("default")))
#else
#define VORTA_C_API
#endif
#endif

/** A signed 64-bit number (sizes of disks). */
#if defined(_MSC_VER)
typedef __int64 vorta_int64;
#elif defined(__GNUC__)
/* long long is standard from C99 and C++11 on; older ones have it as an extension */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wlong-long"
typedef long long vorta_int64;
#pragma GCC diagnostic pop
#else
typedef long long vorta_int64;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** \defgroup capi_status C interface: Status codes of the library's own
 * @{ */

/** Success. */
#define VORTA_OK 0
/** A failure that carries no code of the system or of the server: the message says what failed. */
#define VORTA_E_FAILED (-1)
/** The output buffer is too small or null: *size tells the capacity needed, the zero included. */
#define VORTA_E_BUFFER_TOO_SMALL (-2)
/** An argument is out of its range, a required pointer is null, or a text cannot be passed on
 * unchanged (a character the ANSI code page cannot hold where a routine takes ANSI text). */
#define VORTA_E_INVALID_ARGUMENT (-3)
/** The caller's callback answered nonzero. */
#define VORTA_E_CANCELLED (-4)
/** The library ran out of memory. */
#define VORTA_E_OUT_OF_MEMORY (-5)

/** Progress of a long operation: percent 0 to 100, or a negative number with a line of the server's
 * output in text (backup, restore); nonzero cancels. */
typedef int(VORTA_CALL* vorta_progress_fn)(void* context, int percent, const vorta_char* text);
/** @} */

/** \defgroup capi_library C interface: The library and its errors
 * @{ */

/** The loaded library's version, as VORTA_C_VERSION counts it. */
VORTA_C_API unsigned int VORTA_CALL vorta_version(void);

/** The calling thread's message of its last failure (empty after a success). Fails only with
 * VORTA_E_BUFFER_TOO_SMALL, VORTA_E_INVALID_ARGUMENT (size null) or VORTA_E_OUT_OF_MEMORY, and keeps
 * the message whatever it answers. */
VORTA_C_API int VORTA_CALL vorta_last_error_message(vorta_char* buffer, unsigned int* size);
/** @} */

/** \defgroup capi_dates C interface: Dates
 * A date-time is a double: days since 30 December 1899, the fraction the time of day; years 1 to 9999.
 * @{ */

/** The date-time of a day at midnight. VORTA_E_INVALID_ARGUMENT for a day that does not exist. */
VORTA_C_API int VORTA_CALL vorta_encode_date(int year, int month, int day, double* date);
/** The year, month and day of a date-time (first rounded to the millisecond); VORTA_E_INVALID_ARGUMENT
 * for a value outside the years 1 to 9999. */
VORTA_C_API int VORTA_CALL vorta_decode_date(double date, int* year, int* month, int* day);
/** The date in text by a pattern such as "dd.mm.yyyy" (null or empty: the user's regional pattern;
 * failing that, "dd.mm.yyyy"); text that is no date fails with VORTA_E_INVALID_ARGUMENT. */
VORTA_C_API int VORTA_CALL vorta_parse_date(const vorta_char* text, const vorta_char* pattern, double* date);
/** The Monday-to-Sunday week holding the date: seven values into week[0..6], Monday first; the date
 * itself keeps its time of day, the others are midnights. */
VORTA_C_API int VORTA_CALL vorta_week_dates(double date, double* week);
/** @} */

/** \defgroup capi_versions C interface: File versions
 * @{ */

/** The file version of a program or library's version resource: the two words of its fixed record
 * (major << 16 | minor, release << 16 | build). A file without a version resource fails. */
VORTA_C_API int VORTA_CALL vorta_file_version(const vorta_char* path, unsigned int* version_ms,
                                              unsigned int* version_ls);
/** One string of the version resource's first translation: which is 0 CompanyName, 1 FileDescription,
 * 2 FileVersion, 3 InternalName, 4 LegalCopyright, 5 LegalTrademarks, 6 OriginalFilename,
 * 7 ProductName, 8 ProductVersion, 9 Comments; empty when the resource lacks it. */
VORTA_C_API int VORTA_CALL vorta_file_version_string(const vorta_char* path, int which, vorta_char* buffer,
                                                     unsigned int* size);
/** *result 1, 0 or -1 as the first file's version is higher than, equal to or lower than the second's. */
VORTA_C_API int VORTA_CALL vorta_compare_file_versions(const vorta_char* first, const vorta_char* second,
                                                       int* result);
/** "major.minor.release.build" of the two words; zero_padded: each part at least four digits. */
VORTA_C_API int VORTA_CALL vorta_version_text(unsigned int version_ms, unsigned int version_ls, int zero_padded,
                                              vorta_char* buffer, unsigned int* size);
/** @} */

/** \defgroup capi_copying C interface: Copying and deleting
 * @{ */

/** Copies the file over the target and gives the copy the attribute word (0x20 archive, 0x01 read
 * only, ...). An existing target stays unless overwrite (and that is a success). check_space: first makes sure the target's
 * disk has one and a half times the file's size free. A failed copy never leaves a half-written target. */
VORTA_C_API int VORTA_CALL vorta_copy_file(const vorta_char* source, const vorta_char* target,
                                           unsigned int attributes, int overwrite, int check_space);
/** Copies the folder's files (the whole tree when whole_tree) that the attribute mask admits (0x10
 * directories, 0x02 hidden, 0x04 system; 0x37 all) into the target folder, reporting the percentage
 * after each entry. Nothing copied before a failure or a cancel is taken back. */
VORTA_C_API int VORTA_CALL vorta_copy_folder(const vorta_char* source, const vorta_char* target, int whole_tree,
                                             int attributes, vorta_progress_fn progress, void* context);
/** Deletes the file whatever its attributes; a missing file fails. */
VORTA_C_API int VORTA_CALL vorta_delete_file(const vorta_char* path);
/** Deletes the folder with everything below it (links as links, never what they point to); a missing
 * folder is no error. */
VORTA_C_API int VORTA_CALL vorta_delete_folder(const vorta_char* path);
/** @} */

/** \defgroup capi_restart C interface: Replace on restart and shared libraries
 * @{ */

/** Copies the source over the destination now (null or empty destination: deletes the source); when
 * that fails because the destination is in use, schedules it for the next start of the system and
 * sets *restart_needed. */
VORTA_C_API int VORTA_CALL vorta_replace_on_restart(const vorta_char* source, const vorta_char* destination,
                                                    int* restart_needed);
/** Counts one use of a shared file up (increment) or down in the registry's SharedDLLs key; *unused is
 * set when no one else uses it. Fails off Windows. */
VORTA_C_API int VORTA_CALL vorta_shared_file_usage(const vorta_char* path, int increment, int* unused);
/** @} */

/** \defgroup capi_system C interface: Disks, folders and the system
 * @{ */

/** The free space available to the caller, and the size, of the disk holding the path ("C:\..." on
 * Windows, an absolute path on Linux), in bytes.
 * @{ */
VORTA_C_API int VORTA_CALL vorta_disk_free_space(const vorta_char* path, vorta_int64* bytes);
VORTA_C_API int VORTA_CALL vorta_disk_size(const vorta_char* path, vorta_int64* bytes);
/** @} */
/** A special folder without a trailing delimiter: 0 Documents, 1 shared application data, 2 local
 * application data, 3 program files, 4 shared documents. Fails when the system does not tell. */
VORTA_C_API int VORTA_CALL vorta_special_folder(int folder, vorta_char* buffer, unsigned int* size);
/** The Windows version: 0 unknown (any other, and off Windows), 1 95, 2 98, 3 98 SE, 4 NT, 5 ME,
 * 6 2000, 7 XP, 8 Vista, 9 7, 10 8. */
VORTA_C_API int VORTA_CALL vorta_windows_version(int* version);
/** Whether the caller is a member of the local Administrators group (elevated or not); off Windows,
 * whether it is root. */
VORTA_C_API int VORTA_CALL vorta_is_admin(int* is_admin);
/** Whether this computer's network stack works: the socket library loads and a TCP/IP socket opens.
 * Fails with a two-line Czech message that ends in the hint (null or empty: the standard one). */
VORTA_C_API int VORTA_CALL vorta_check_network(const vorta_char* hint_tcpip, const vorta_char* hint_library);
/** Shows the shell's folder dialog with the caption, the initial folder selected. *chosen is set when
 * the user confirmed a folder, which is then in buffer (else buffer is left alone); a buffer too
 * small for it answers VORTA_E_BUFFER_TOO_SMALL with *chosen set, so give one of 260 characters or
 * more. Off Windows nothing is shown and *chosen is 0. */
VORTA_C_API int VORTA_CALL vorta_browse_for_folder(const vorta_char* caption, const vorta_char* initial,
                                                   vorta_char* buffer, unsigned int* size, int* chosen);
/** @} */

/** \defgroup capi_registry C interface: Registry and shortcuts
 * Roots by name as installers write them: "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
 * "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_CONFIG". Off Windows there is no registry.
 * @{ */

/** A string value; empty when the key or value is missing. A value that is not text fails. */
VORTA_C_API int VORTA_CALL vorta_registry_read(const vorta_char* root, const vorta_char* key, const vorta_char* name,
                                               vorta_char* buffer, unsigned int* size);
/** Writes a string value (REG_SZ), creating the key. */
VORTA_C_API int VORTA_CALL vorta_registry_write(const vorta_char* root, const vorta_char* key, const vorta_char* name,
                                                const vorta_char* value);
/** Deletes the key with its subkeys; a missing key is no error. */
VORTA_C_API int VORTA_CALL vorta_registry_delete_key(const vorta_char* root, const vorta_char* key);
/** Creates the shortcut file link_path (its folder too, one level) that starts target with the
 * arguments in the target's folder. The three texts must fit the ANSI code page. Succeeds only when
 * the shortcut exists afterwards; off Windows nothing is made, so only where a file is there already. */
VORTA_C_API int VORTA_CALL vorta_create_shortcut(const vorta_char* link_path, const vorta_char* target,
                                                 const vorta_char* arguments);
/** @} */

/** \defgroup capi_sharing C interface: Sharing and access rights
 * @{ */

/** Shares the folder as name (1 to 12 characters, upper-cased) with the remark, read only or
 * read_write, replacing a share of that name; the UNC path "\\COMPUTER\NAME\" goes into buffer.
 * The texts must fit the ANSI code page, the folder and remark 255 characters. On failure the share
 * routine has shown the system's message in a box. Off Windows there is no share service: fails. */
VORTA_C_API int VORTA_CALL vorta_share_folder(const vorta_char* name, const vorta_char* folder,
                                              const vorta_char* remark, int read_write, vorta_char* buffer,
                                              unsigned int* size);
/** Removes the share; a share that does not exist is no error. */
VORTA_C_API int VORTA_CALL vorta_unshare_folder(const vorta_char* name);
/** Grants the account ("name" or "DOMAIN\name") the access mask on a file or folder, or on a share of
 * this computer when is_share, inherited by what lies below. Fails off Windows. */
VORTA_C_API int VORTA_CALL vorta_add_access_rights(const vorta_char* object, const vorta_char* account,
                                                   int is_share, unsigned int access_mask);
/** @} */

/** \defgroup capi_server C interface: The database server and services
 * @{ */

/** The server kind the server routines work with: 0 none (the start), 1 InterBase, 2 Firebird 1.5,
 * 3 Firebird 2.0, 4 Firebird 2.5, 5 Firebird 3. */
VORTA_C_API int VORTA_CALL vorta_select_server_kind(int kind);
/** Whether the selected kind's server and guardian run here (as services or as programs). */
VORTA_C_API int VORTA_CALL vorta_server_status(int* server_running, int* guardian_running);
/** Starts the selected kind's server (as a service when as_service, with its guardian when
 * with_guardian) and succeeds only when it runs afterwards. */
VORTA_C_API int VORTA_CALL vorta_start_server(int as_service, int with_guardian);
/** Stops the guardian and the server; succeeds only when the server no longer runs. */
VORTA_C_API int VORTA_CALL vorta_stop_server(void);
/** A Windows service's state: 0 unknown, 1 stopped, 2 start pending, 3 stop pending, 4 running,
 * 5 continue pending, 6 pause pending, 7 paused. */
VORTA_C_API int VORTA_CALL vorta_service_status(const vorta_char* service, int* state);
/** Starts a stopped service (stops a running one) and waits up to 10 s; succeeds only when it reached
 * running (stopped); *state is the last state read either way.
 * @{ */
VORTA_C_API int VORTA_CALL vorta_start_service(const vorta_char* service, int* state);
VORTA_C_API int VORTA_CALL vorta_stop_service(const vorta_char* service, int* state);
/** @} */
/** The name of the first installed service whose name contains name_part, any letter case; empty when
 * none does. machine null or empty: this computer. */
VORTA_C_API int VORTA_CALL vorta_find_service(const vorta_char* machine, const vorta_char* name_part,
                                              vorta_char* buffer, unsigned int* size);
/** @} */

/** \defgroup capi_databases C interface: Databases
 * server: null or empty for this computer's server by the local protocol, else its host name ("db",
 * "db:" or "db/3051:"), reached by TCP. database: the file as the server sees it.
 * @{ */

/** The server login the maintenance routines below use (validate, sweep, add a user, open an
 * application's database): until set, "SYSDBA" and the setting VORTA_SERVER_PASSWORD. For the process. */
VORTA_C_API int VORTA_CALL vorta_set_server_login(const vorta_char* user, const vorta_char* password);
/** Backs the database up into the backup file, reporting the server's lines (percent < 0) and progress.
 * A cancel ends the server's work too; an existing backup file is replaced only by a finished backup. */
VORTA_C_API int VORTA_CALL vorta_backup(const vorta_char* server, const vorta_char* database,
                                        const vorta_char* backup_file, const vorta_char* user,
                                        const vorta_char* password, vorta_progress_fn progress, void* context);
/** Restores the backup over the database file; on this computer the old database is replaced only by a
 * finished restore, and only while no one holds it open. */
VORTA_C_API int VORTA_CALL vorta_restore(const vorta_char* server, const vorta_char* backup_file,
                                         const vorta_char* database, const vorta_char* user,
                                         const vorta_char* password, vorta_progress_fn progress, void* context);
/** Checks the database without changing it; damage found fails with the server's summary. */
VORTA_C_API int VORTA_CALL vorta_validate(const vorta_char* server, const vorta_char* database);
/** Sweeps the database. */
VORTA_C_API int VORTA_CALL vorta_sweep(const vorta_char* server, const vorta_char* database);
/** Creates the server user with the password, or sets the password of one who exists. */
VORTA_C_API int VORTA_CALL vorta_add_server_user(const vorta_char* server, const vorta_char* user,
                                                 const vorta_char* password);
/** Opens the application's database (application 1 Kalos, 2 Olm, 3 Zeb) as the application does,
 * through its configuration file in config_folder (null or empty: the program's folder), with the
 * repairs of the first run, and closes it again. Each repair and wait is reported (percent 0: a
 * repair, n > 0: the n-th wait for the server); nonzero cancels. */
VORTA_C_API int VORTA_CALL vorta_open_application_database(int application, const vorta_char* config_folder,
                                                           vorta_progress_fn progress, void* context);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* VORTA_VORTA_H */
