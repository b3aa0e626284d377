/*
 * A C host of vorta's C interface (vorta/vorta.h), compiled as C89 and linked to the shared library as
 * a program of another language would be: every function once on its main path and once where it
 * fails, with the platform's answers (Linux has no registry, shortcuts, shares or services; under
 * Wine there is no database client, so the database functions fail there as on a machine without one).
 *
 *   vorta_c_host <version fixtures folder> [<vorta_test_window.exe>, on Windows: a stand-in server]
 *
 * The database part runs where VORTA_C_DATABASE names a database file (tests/capi/run-c-host.sh
 * makes one): VORTA_C_SERVER the server ("localhost" or "localhost/<port>"), VORTA_C_FOLDER a folder
 * the server may write, VORTA_TEST_FB_PASSWORD the administrator's password (default masterkey).
 * Exit 0 when every check held; each failed check is printed with its line and the library's message.
 */
#ifndef _WIN32
#define _POSIX_C_SOURCE 200809L
#endif

#include "vorta/vorta.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>
#define T(x) L##x
#define TCPY wcscpy
#define TCAT wcscat
#define TCMP wcscmp
#define TLEN wcslen
#define SEP L"\\"
#define NOT_ANSI L"\x4e2d.exe" /* a character no ANSI code page of the family holds */
#else
#include <sys/stat.h>
#include <unistd.h>
#define T(x) x
#define TCPY strcpy
#define TCAT strcat
#define TCMP strcmp
#define TLEN strlen
#define SEP "/"
#define NOT_ANSI "\xe4\xb8\xad.exe"
#endif

#define PATH_CHARS 1024

static int failures = 0;

static void print_text(const vorta_char* text) {
#ifdef _WIN32
  char utf8[4096];
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, NULL, NULL) > 0) fputs(utf8, stderr);
#else
  fputs(text, stderr);
#endif
}

static void print_last_message(void) {
  vorta_char message[2048];
  unsigned int size = sizeof message / sizeof message[0];
  if (vorta_last_error_message(message, &size) == VORTA_OK && size > 0) {
    fputs("  message: ", stderr);
    print_text(message);
    fputs("\n", stderr);
  }
}

static void check(int ok, const char* what, int line) {
  if (ok) return;
  ++failures;
  fprintf(stderr, "FAILED (line %d): %s\n", line, what);
  print_last_message();
}
#define CHECK(condition) check((condition) != 0, #condition, __LINE__)

/* The status is the one expected. */
static void expect_status(int got, int wanted, const char* call, int line) {
  if (got == wanted) return;
  ++failures;
  fprintf(stderr, "FAILED (line %d): %s answered %d, expected %d\n", line, call, got, wanted);
  print_last_message();
}
#define EXPECT_OK(call) expect_status((call), VORTA_OK, #call, __LINE__)
#define EXPECT_STATUS(call, wanted) expect_status((call), (wanted), #call, __LINE__)

/* A failure: a status other than VORTA_OK and a message that says something. */
static void expect_failure(int got, const char* call, int line) {
  vorta_char message[2048];
  unsigned int size = sizeof message / sizeof message[0];
  if (got == VORTA_OK) {
    ++failures;
    fprintf(stderr, "FAILED (line %d): %s succeeded, a failure was expected\n", line, call);
    return;
  }
  if (vorta_last_error_message(message, &size) != VORTA_OK || size == 0) {
    ++failures;
    fprintf(stderr, "FAILED (line %d): %s failed (%d) without a message\n", line, call, got);
  }
}
#define EXPECT_FAILURE(call) expect_failure((call), #call, __LINE__)

/* ---- Files of the test's own ---- */

static vorta_char work[PATH_CHARS];

static vorta_char* in_work(vorta_char* out, const vorta_char* name) {
  TCPY(out, work);
  TCAT(out, SEP);
  TCAT(out, name);
  return out;
}

static void write_file(const vorta_char* path, const char* content) {
#ifdef _WIN32
  FILE* f = _wfopen(path, L"wb");
#else
  FILE* f = fopen(path, "wb");
#endif
  if (!f) {
    fprintf(stderr, "cannot write a test file\n");
    exit(2);
  }
  fputs(content, f);
  fclose(f);
}

/* The file's content equals the text. */
static int file_holds(const vorta_char* path, const char* content) {
  char read[256];
  size_t n;
#ifdef _WIN32
  FILE* f = _wfopen(path, L"rb");
#else
  FILE* f = fopen(path, "rb");
#endif
  if (!f) return 0;
  n = fread(read, 1, sizeof read - 1, f);
  fclose(f);
  read[n] = '\0';
  return strcmp(read, content) == 0;
}

static int exists(const vorta_char* path) {
#ifdef _WIN32
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
#else
  return access(path, F_OK) == 0;
#endif
}

#ifdef _WIN32
/* The first level of the key path (from the root down) that does not exist: what a test that writes
 * the key creates, and so what it removes afterwards; empty when the whole key exists already. */
static void first_missing_key(HKEY root, const wchar_t* path, wchar_t* missing) {
  const wchar_t* end = path;
  HKEY key;
  for (;;) {
    end = wcschr(end, L'\\');
    wcsncpy(missing, path, end ? (size_t)(end - path) : wcslen(path));
    missing[end ? (size_t)(end - path) : wcslen(path)] = 0;
    if (RegOpenKeyExW(root, missing, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    RegCloseKey(key);
    if (!end) break;
    ++end;
  }
  missing[0] = 0;
}
#endif

static void make_folder(const vorta_char* path) {
#ifdef _WIN32
  CreateDirectoryW(path, NULL);
#else
  mkdir(path, 0777);
  chmod(path, 0777); /* the database server writes some of them */
#endif
}

static void make_work_folder(void) {
#ifdef _WIN32
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  swprintf(work, PATH_CHARS, L"%lsvorta-c-host-%lu", temp, (unsigned long)GetCurrentProcessId());
  CreateDirectoryW(work, NULL);
#else
  strcpy(work, "/tmp/vorta-c-host-XXXXXX");
  if (!mkdtemp(work)) {
    fprintf(stderr, "cannot make a test folder\n");
    exit(2);
  }
  chmod(work, 0777);
#endif
}

/* ---- Callbacks ---- */

struct progress_log {
  int calls;
  int last_percent;
  int cancel_at_call; /* 0: never */
  int lines;          /* reports with a negative percent and text */
};

static int VORTA_CALL record_progress(void* context, int percent, const vorta_char* text) {
  struct progress_log* log = (struct progress_log*)context;
  ++log->calls;
  if (percent >= 0) log->last_percent = percent;
  if (percent < 0 && text && text[0]) ++log->lines;
  return log->cancel_at_call != 0 && log->calls >= log->cancel_at_call;
}

/* ---- The checks, by part of the interface ---- */

static void library_and_errors(void) {
  vorta_char small[4];
  vorta_char big[512];
  unsigned int size;
  CHECK(vorta_version() == VORTA_C_VERSION);
  /* a failure leaves its message; a success empties it */
  EXPECT_FAILURE(vorta_delete_file(T("")));
  size = 4;
  EXPECT_STATUS(vorta_last_error_message(small, &size), VORTA_E_BUFFER_TOO_SMALL);
  CHECK(size > 4);
  EXPECT_STATUS(vorta_last_error_message(NULL, NULL), VORTA_E_INVALID_ARGUMENT);
  size = 512;
  EXPECT_OK(vorta_last_error_message(big, &size));
  CHECK(size > 0 && TLEN(big) == size);
  {
    double date;
    EXPECT_OK(vorta_encode_date(2024, 3, 5, &date));
  }
  size = 512;
  EXPECT_OK(vorta_last_error_message(big, &size));
  CHECK(size == 0 && big[0] == 0);
}

static void dates(void) {
  double date = 0, week[7];
  int year = 0, month = 0, day = 0;
  EXPECT_OK(vorta_encode_date(2024, 3, 5, &date));
  CHECK(date == 45356.0);
  EXPECT_STATUS(vorta_encode_date(2023, 2, 29, &date), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_encode_date(2024, 3, 5, NULL), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_decode_date(45356.75, &year, &month, &day));
  CHECK(year == 2024 && month == 3 && day == 5);
  EXPECT_STATUS(vorta_decode_date(1e9, &year, &month, &day), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_parse_date(T("5.3.2024"), T("dd.mm.yyyy"), &date));
  CHECK(date == 45356.0);
  EXPECT_OK(vorta_parse_date(T("2024-03-05"), T("yyyy-mm-dd"), &date));
  CHECK(date == 45356.0);
  EXPECT_STATUS(vorta_parse_date(T("žádné datum"), T("dd.mm.yyyy"), &date), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_week_dates(45356.25, week)); /* a Tuesday, 06:00 */
  CHECK(week[0] == 45355.0 && week[1] == 45356.25 && week[6] == 45361.0);
  EXPECT_STATUS(vorta_week_dates(45356.0, NULL), VORTA_E_INVALID_ARGUMENT);
}

static void file_versions(const vorta_char* fixtures) {
  vorta_char czech[PATH_CHARS], multi[PATH_CHARS], missing[PATH_CHARS], text[64];
  unsigned int ms = 0, ls = 0, size;
  int result = 9;
  TCPY(czech, fixtures);
  TCAT(czech, SEP);
  TCAT(czech, T("vercs.dll"));
  TCPY(multi, fixtures);
  TCAT(multi, SEP);
  TCAT(multi, T("vermulti.dll"));
  in_work(missing, T("nothing.dll"));

  EXPECT_OK(vorta_file_version(czech, &ms, &ls));
  CHECK(ms == 0x00010002u && ls == 0x00030004u);
  EXPECT_FAILURE(vorta_file_version(missing, &ms, &ls));

  size = 64;
  EXPECT_OK(vorta_file_version_string(czech, 0, text, &size));
  CHECK(TCMP(text, T("VORTA s.r.o.")) == 0 && size == 12);
  size = 5;
  EXPECT_STATUS(vorta_file_version_string(czech, 0, text, &size), VORTA_E_BUFFER_TOO_SMALL);
  CHECK(size == 13);
  size = 64;
  EXPECT_STATUS(vorta_file_version_string(czech, 10, text, &size), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_compare_file_versions(czech, multi, &result));
  CHECK(result == -1);
  EXPECT_OK(vorta_compare_file_versions(multi, czech, &result));
  CHECK(result == 1);
  EXPECT_FAILURE(vorta_compare_file_versions(czech, missing, &result));

  size = 64;
  EXPECT_OK(vorta_version_text(0x00010002u, 0x00030004u, 0, text, &size));
  CHECK(TCMP(text, T("1.2.3.4")) == 0);
  size = 64;
  EXPECT_OK(vorta_version_text(0x00010002u, 0x00030004u, 1, text, &size));
  CHECK(TCMP(text, T("0001.0002.0003.0004")) == 0);
  size = 3;
  EXPECT_STATUS(vorta_version_text(0x00010002u, 0x00030004u, 0, text, &size), VORTA_E_BUFFER_TOO_SMALL);
}

static void copying_and_deleting(void) {
  vorta_char a[PATH_CHARS], b[PATH_CHARS], tree[PATH_CHARS], copy[PATH_CHARS], cancelled[PATH_CHARS];
  vorta_char inner[PATH_CHARS], missing[PATH_CHARS];
  struct progress_log log;
  in_work(a, T("a.txt"));
  in_work(b, T("b.txt"));
  in_work(missing, T("missing.txt"));
  write_file(a, "first");

  EXPECT_OK(vorta_copy_file(a, b, 0x20, 0, 1));
  CHECK(file_holds(b, "first"));
  write_file(a, "second");
  EXPECT_OK(vorta_copy_file(a, b, 0x20, 0, 0)); /* an existing target stays without overwrite */
  CHECK(file_holds(b, "first"));
  EXPECT_OK(vorta_copy_file(a, b, 0x20, 1, 0));
  CHECK(file_holds(b, "second"));
  EXPECT_FAILURE(vorta_copy_file(missing, b, 0x20, 1, 0));
  CHECK(file_holds(b, "second"));

  /* a folder with three files and a subfolder */
  in_work(tree, T("tree"));
  make_folder(tree);
  TCPY(inner, tree);
  TCAT(inner, SEP);
  TCAT(inner, T("one.txt"));
  write_file(inner, "1");
  TCPY(inner, tree);
  TCAT(inner, SEP);
  TCAT(inner, T("two.txt"));
  write_file(inner, "2");
  TCPY(inner, tree);
  TCAT(inner, SEP);
  TCAT(inner, T("sub"));
  make_folder(inner);
  TCAT(inner, SEP);
  TCAT(inner, T("three.txt"));
  write_file(inner, "3");

  memset(&log, 0, sizeof log);
  in_work(copy, T("copy"));
  EXPECT_OK(vorta_copy_folder(tree, copy, 1, 0x37, record_progress, &log));
  CHECK(log.calls >= 4 && log.last_percent == 100);
  TCPY(inner, copy);
  TCAT(inner, SEP);
  TCAT(inner, T("sub"));
  TCAT(inner, SEP);
  TCAT(inner, T("three.txt"));
  CHECK(file_holds(inner, "3"));
  memset(&log, 0, sizeof log);
  log.cancel_at_call = 1;
  in_work(cancelled, T("cancelled"));
  EXPECT_STATUS(vorta_copy_folder(tree, cancelled, 1, 0x37, record_progress, &log), VORTA_E_CANCELLED);
  CHECK(log.calls == 1);

  EXPECT_OK(vorta_delete_file(b));
  CHECK(!exists(b));
  EXPECT_FAILURE(vorta_delete_file(b));
  EXPECT_OK(vorta_delete_folder(copy));
  CHECK(!exists(copy));
  EXPECT_OK(vorta_delete_folder(copy)); /* a missing folder is no error */
  EXPECT_STATUS(vorta_delete_folder(T("")), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_delete_folder(NULL), VORTA_E_INVALID_ARGUMENT);
}

static void restart_and_shared_files(void) {
  vorta_char source[PATH_CHARS], destination[PATH_CHARS];
  int restart = 9, unused = 9;
  in_work(source, T("new.dll"));
  in_work(destination, T("old.dll"));
  write_file(source, "new");
  write_file(destination, "old");
  EXPECT_OK(vorta_replace_on_restart(source, destination, &restart));
  CHECK(restart == 0 && file_holds(destination, "new"));
  EXPECT_STATUS(vorta_replace_on_restart(source, destination, NULL), VORTA_E_INVALID_ARGUMENT);
#ifdef _WIN32
  {
    /* the key every Windows has; a fresh Wine prefix may lack it */
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, NULL, 0,
                        KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS) {
      RegCloseKey(key);
    }
  }
  EXPECT_OK(vorta_shared_file_usage(destination, 1, &unused)); /* the first use */
  CHECK(unused == 1);
  EXPECT_OK(vorta_shared_file_usage(destination, 1, &unused)); /* a second */
  EXPECT_OK(vorta_shared_file_usage(destination, 0, &unused));
  CHECK(unused == 0); /* the other still uses it */
  EXPECT_OK(vorta_shared_file_usage(destination, 0, &unused));
  CHECK(unused == 1);
  EXPECT_STATUS(vorta_shared_file_usage(destination, 1, NULL), VORTA_E_INVALID_ARGUMENT);
#else
  EXPECT_FAILURE(vorta_shared_file_usage(destination, 1, &unused)); /* no registry */
#endif
}

static void disks_folders_and_system(void) {
  vorta_int64 bytes = 0, total = 0;
  vorta_char text[PATH_CHARS];
  unsigned int size;
  int value = -1;
  EXPECT_OK(vorta_disk_free_space(work, &bytes));
  EXPECT_OK(vorta_disk_size(work, &total));
  CHECK(bytes > 0 && total >= bytes);
  EXPECT_FAILURE(vorta_disk_free_space(T("relative"), &bytes));
  EXPECT_FAILURE(vorta_disk_size(T(""), &total));

  size = PATH_CHARS;
#ifdef _WIN32
  EXPECT_OK(vorta_special_folder(3, text, &size));
  CHECK(size > 3 && text[1] == L':');
#else
  EXPECT_OK(vorta_special_folder(3, text, &size)); /* program files: /opt on Linux */
  CHECK(TCMP(text, T("/opt")) == 0 && size == 4);
#endif
  size = PATH_CHARS;
  EXPECT_STATUS(vorta_special_folder(5, text, &size), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_windows_version(&value));
#ifdef _WIN32
  CHECK(value >= 0 && value <= 10);
#else
  CHECK(value == 0);
#endif
  EXPECT_STATUS(vorta_windows_version(NULL), VORTA_E_INVALID_ARGUMENT);

  value = -1;
  EXPECT_OK(vorta_is_admin(&value));
#ifdef _WIN32
  CHECK(value == 0 || value == 1);
#else
  CHECK(value == (geteuid() == 0));
#endif
  EXPECT_STATUS(vorta_is_admin(NULL), VORTA_E_INVALID_ARGUMENT);

  EXPECT_OK(vorta_check_network(NULL, NULL));
}

#ifdef _WIN32
/* The library's dialogs and message boxes wait for a person; here a thread answers each with OK once
 * it has been on screen for a moment: the folder dialog confirms its selection, a box is closed. */
static volatile LONG answering = 1;
static HWND seen_window = NULL;
static int seen_polls = 0;
static HWND found_window = NULL;

static BOOL CALLBACK find_dialog(HWND window, LPARAM unused) {
  wchar_t name[16];
  DWORD process = 0;
  (void)unused;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (GetClassNameW(window, name, 16) && wcscmp(name, L"#32770") == 0) {
    found_window = window;
    return FALSE;
  }
  return TRUE;
}

/* The folder dialog's tree finds the preselected folder a moment after it shows: OK waits for it. */
static const wchar_t* volatile expected_selection = NULL;

static int selection_is_expected(HWND dialog) {
  wchar_t text[MAX_PATH];
  TVITEMW item;
  HWND tree = FindWindowExW(dialog, NULL, L"SysTreeView32", NULL);
  if (!expected_selection) return 1;
  if (!tree) return 0;
  memset(&item, 0, sizeof item);
  item.mask = TVIF_TEXT;
  item.hItem = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  text[0] = 0;
  if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&item)) return 0;
  return wcscmp(text, expected_selection) == 0;
}

static DWORD WINAPI answer_dialogs(LPVOID unused) {
  (void)unused;
  while (InterlockedCompareExchange(&answering, 1, 1)) {
    found_window = NULL;
    EnumWindows(find_dialog, 0);
    if (found_window && found_window == seen_window) {
      ++seen_polls;
      if (seen_polls >= 3 && seen_polls < 100 && selection_is_expected(found_window)) {
        PostMessageW(found_window, WM_COMMAND, IDOK, 0);
        seen_polls = 100;
      }
      if (seen_polls == 99) PostMessageW(found_window, WM_COMMAND, IDCANCEL, 0); /* after 10 s */
    } else {
      seen_window = found_window;
      seen_polls = 0;
    }
    Sleep(100);
  }
  return 0;
}
#endif

static void folder_dialog(void) {
  vorta_char folder[PATH_CHARS];
  unsigned int size = PATH_CHARS;
  int chosen = 9;
#ifdef _WIN32
  {
    /* The dialog finds the folder by comparing its items' times, the time of last access among
     * them: the first read of a folder moves it, so the folder and its parent are read first. */
    WIN32_FIND_DATAW entry;
    wchar_t pattern[PATH_CHARS];
    HANDLE search;
    int level;
    for (level = 0; level < 2; ++level) {
      wcscpy(pattern, work);
      if (level == 1) *wcsrchr(pattern, L'\\') = 0;
      wcscat(pattern, L"\\*");
      search = FindFirstFileW(pattern, &entry);
      if (search != INVALID_HANDLE_VALUE) {
        while (FindNextFileW(search, &entry)) {
        }
        FindClose(search);
      }
    }
    expected_selection = wcsrchr(work, L'\\') + 1;
  }
  EXPECT_OK(vorta_browse_for_folder(T("Vyberte složku"), work, folder, &size, &chosen));
  expected_selection = NULL;
  CHECK(chosen == 1 && _wcsicmp(folder, work) == 0);
  if (!chosen || _wcsicmp(folder, work) != 0) {
    fprintf(stderr, "  chosen %d: ", chosen);
    print_text(chosen ? folder : T("(none)"));
    fputs("\n", stderr);
  }
#else
  EXPECT_OK(vorta_browse_for_folder(T("Vyberte složku"), work, folder, &size, &chosen));
  CHECK(chosen == 0);
#endif
  EXPECT_STATUS(vorta_browse_for_folder(T("Vyberte složku"), work, folder, &size, NULL), VORTA_E_INVALID_ARGUMENT);
}

static void registry_and_shortcuts(void) {
  vorta_char text[PATH_CHARS], link[PATH_CHARS];
  unsigned int size = PATH_CHARS;
  const vorta_char* key = T("Software\\VORTA\\CHostTest");
  in_work(link, T("odkaz.lnk"));
#ifdef _WIN32
  {
    wchar_t made[PATH_CHARS];
    first_missing_key(HKEY_CURRENT_USER, key, made);
    if (!made[0]) {
      fprintf(stderr, "the test's registry key exists already: the registry is not written\n");
    } else {
      EXPECT_OK(vorta_registry_write(T("HKEY_CURRENT_USER"), key, T("Cesta"), T("C:\\Účetnictví")));
      EXPECT_OK(vorta_registry_read(T("HKEY_CURRENT_USER"), key, T("Cesta"), text, &size));
      CHECK(TCMP(text, T("C:\\Účetnictví")) == 0);
      EXPECT_OK(vorta_registry_delete_key(T("HKEY_CURRENT_USER"), made)); /* what the write created */
      size = PATH_CHARS;
      EXPECT_OK(vorta_registry_read(T("HKEY_CURRENT_USER"), key, T("Cesta"), text, &size));
      CHECK(size == 0);
    }
  }
  EXPECT_OK(vorta_create_shortcut(link, T("C:\\windows\\notepad.exe"), T("soubor.txt")));
  CHECK(exists(link));
#else
  EXPECT_FAILURE(vorta_registry_write(T("HKEY_CURRENT_USER"), key, T("Cesta"), T("/data")));
  EXPECT_OK(vorta_registry_read(T("HKEY_CURRENT_USER"), key, T("Cesta"), text, &size));
  CHECK(size == 0);
  EXPECT_OK(vorta_registry_delete_key(T("HKEY_CURRENT_USER"), key));
  EXPECT_FAILURE(vorta_create_shortcut(link, T("/bin/true"), T(""))); /* no shortcuts here */
  CHECK(!exists(link));
#endif
  size = PATH_CHARS;
  EXPECT_STATUS(vorta_registry_read(T("HKCU"), key, T("Cesta"), text, &size), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_registry_write(T("HKCU"), key, T("Cesta"), T("x")), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_registry_delete_key(T(""), key), VORTA_E_INVALID_ARGUMENT);
  /* the shortcut's texts are ANSI: a character of another script is refused, not replaced */
  EXPECT_STATUS(vorta_create_shortcut(link, T("C:\\Program Files\\") NOT_ANSI, T("")), VORTA_E_INVALID_ARGUMENT);
}

static void sharing_and_rights(void) {
  vorta_char unc[PATH_CHARS], file[PATH_CHARS];
  unsigned int size = PATH_CHARS;
  int shared;
  in_work(file, T("rights.txt"));
  write_file(file, "x");
  shared = vorta_share_folder(T("VORTATEST"), work, T("test"), 0, unc, &size);
#ifdef _WIN32
  /* the share service answers as the system can: shared, or a status with a message */
  if (shared == VORTA_OK) {
    CHECK(unc[0] == L'\\' && unc[1] == L'\\');
    EXPECT_OK(vorta_unshare_folder(T("VORTATEST")));
  } else {
    expect_failure(shared, "vorta_share_folder", __LINE__);
  }
  EXPECT_OK(vorta_add_access_rights(file, T("Everyone"), 0, 0x1200A9u)); /* read and execute */
#else
  expect_failure(shared, "vorta_share_folder", __LINE__);
  EXPECT_OK(vorta_unshare_folder(T("VORTATEST")));
  EXPECT_FAILURE(vorta_add_access_rights(file, T("everyone"), 0, 0x1200A9u));
#endif
  size = PATH_CHARS;
  EXPECT_STATUS(vorta_share_folder(T("JMENO-DELSI-NEZ-12"), work, T(""), 0, unc, &size), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_unshare_folder(T("")), VORTA_E_INVALID_ARGUMENT);
  EXPECT_FAILURE(vorta_add_access_rights(file, T("žádný-takový-účet-vorta"), 0, 0x1200A9u));
}

static void server_and_services(const vorta_char* server_program) {
  int server = 9, guardian = 9, state = 9;
  vorta_char name[256];
  unsigned int size = 256;
  EXPECT_OK(vorta_select_server_kind(5));
  EXPECT_STATUS(vorta_select_server_kind(6), VORTA_E_INVALID_ARGUMENT);
  EXPECT_OK(vorta_server_status(&server, &guardian));
  CHECK(server == 0 && guardian == 0); /* no server of the kind installed where the tests run */
  EXPECT_STATUS(vorta_server_status(NULL, &guardian), VORTA_E_INVALID_ARGUMENT);
  EXPECT_FAILURE(vorta_start_server(1, 1)); /* nothing to start: a failure, never a success */
  EXPECT_OK(vorta_stop_server());           /* nothing runs afterwards */

#ifdef _WIN32
  {
    /* A Firebird 2 installation of the test's own: its folder recorded where the installer records
     * it, and in its bin folder a stand-in server that shows the server's window (class FB_Server). */
    const vorta_char* key = T("SOFTWARE\\Firebird Project\\Firebird Server\\Instances");
    vorta_char root[PATH_CHARS], program[PATH_CHARS], made[PATH_CHARS];
    in_work(root, T("firebird"));
    make_folder(root);
    TCPY(program, root);
    TCAT(program, T("\\bin"));
    make_folder(program);
    TCAT(program, T("\\fbserver.exe"));
    EXPECT_OK(vorta_copy_file(server_program, program, 0x20, 1, 0));
    first_missing_key(HKEY_LOCAL_MACHINE, key, made);
    if (!made[0]) {
      fprintf(stderr, "a Firebird installation is recorded here: the server start is not tried\n");
    } else {
      EXPECT_OK(vorta_registry_write(T("HKEY_LOCAL_MACHINE"), key, T("DefaultInstance"), root));
      EXPECT_OK(vorta_select_server_kind(3));
      EXPECT_OK(vorta_start_server(0, 0));
      EXPECT_OK(vorta_server_status(&server, &guardian));
      CHECK(server == 1 && guardian == 0);
      EXPECT_OK(vorta_stop_server());
      EXPECT_OK(vorta_server_status(&server, &guardian));
      CHECK(server == 0);
      EXPECT_OK(vorta_registry_delete_key(T("HKEY_LOCAL_MACHINE"), made)); /* what this test created */
    }
  }
  /* Wine's own services: the plug and play service runs; the print spooler is started and stopped */
  EXPECT_OK(vorta_service_status(T("PlugPlay"), &state));
  CHECK(state == 4);
  EXPECT_OK(vorta_find_service(NULL, T("plugpl"), name, &size));
  CHECK(TCMP(name, T("PlugPlay")) == 0);
  EXPECT_OK(vorta_start_service(T("Spooler"), &state));
  CHECK(state == 4);
  EXPECT_OK(vorta_stop_service(T("Spooler"), &state));
  CHECK(state == 1);
#else
  (void)server_program;
  EXPECT_OK(vorta_service_status(T("PlugPlay"), &state));
  CHECK(state == 0);
  EXPECT_OK(vorta_find_service(NULL, T("plugpl"), name, &size));
  CHECK(size == 0);
#endif
  EXPECT_OK(vorta_select_server_kind(0));
  EXPECT_STATUS(vorta_service_status(T("PlugPlay"), NULL), VORTA_E_INVALID_ARGUMENT);
  EXPECT_FAILURE(vorta_start_service(T("VortaNoSuchService"), &state));
  EXPECT_FAILURE(vorta_stop_service(T("VortaNoSuchService"), &state));
  EXPECT_FAILURE(vorta_start_service(T(" "), &state));
  size = 2;
#ifdef _WIN32
  EXPECT_STATUS(vorta_find_service(NULL, T("plugpl"), name, &size), VORTA_E_BUFFER_TOO_SMALL);
  CHECK(size == 9);
#endif
}

static void databases(void) {
  const char* database_env = getenv("VORTA_C_DATABASE");
  vorta_char missing[PATH_CHARS];
  struct progress_log log;
  memset(&log, 0, sizeof log);
  EXPECT_STATUS(vorta_set_server_login(T(" "), T("x")), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_open_application_database(7, NULL, NULL, NULL), VORTA_E_INVALID_ARGUMENT);
  EXPECT_STATUS(vorta_add_server_user(T("localhost"), T(""), T("x")), VORTA_E_INVALID_ARGUMENT);
  in_work(missing, T("missing.fdb"));
#ifdef _WIN32
  (void)database_env;
  /* no database client here: each database function fails with a message */
  EXPECT_OK(vorta_set_server_login(T("SYSDBA"), T("unused")));
  EXPECT_FAILURE(vorta_backup(T("localhost"), missing, missing, T("SYSDBA"), T("x"), record_progress, &log));
  EXPECT_FAILURE(vorta_restore(T("localhost"), missing, missing, T("SYSDBA"), T("x"), record_progress, &log));
  EXPECT_FAILURE(vorta_validate(T("localhost"), missing));
  EXPECT_FAILURE(vorta_sweep(T("localhost"), missing));
  EXPECT_FAILURE(vorta_add_server_user(T("localhost"), T("VORTA_C"), T("heslo")));
  EXPECT_FAILURE(vorta_open_application_database(1, work, NULL, NULL));
#else
  if (!database_env) {
    const char* required = getenv("VORTA_REQUIRE_FIREBIRD");
    fprintf(stderr, "no test database (VORTA_C_DATABASE): the database part is left out\n");
    if (required && strcmp(required, "1") == 0) ++failures;
    return;
  }
  {
    const char* server = getenv("VORTA_C_SERVER");
    const char* folder = getenv("VORTA_C_FOLDER");
    const char* password = getenv("VORTA_TEST_FB_PASSWORD");
    char backup[PATH_CHARS], restored[PATH_CHARS], held[PATH_CHARS], config[PATH_CHARS], ini[PATH_CHARS * 2];
    FILE* f;
    if (!password) password = "masterkey";
    sprintf(backup, "%s/zaloha.fbk", folder);
    sprintf(config, "%s/config", folder);
    sprintf(restored, "%s/CISELNIKY.FDB", folder);
    make_folder(config);

    EXPECT_OK(vorta_set_server_login("SYSDBA", password));
    EXPECT_OK(vorta_backup(server, database_env, backup, "SYSDBA", password, record_progress, &log));
    CHECK(log.calls > 0 && log.lines > 0 && exists(backup));
    memset(&log, 0, sizeof log);
    log.cancel_at_call = 1;
    sprintf(held, "%s/zrusena.fbk", folder);
    EXPECT_STATUS(vorta_backup(server, database_env, held, "SYSDBA", password, record_progress, &log),
                  VORTA_E_CANCELLED);
    CHECK(!exists(held)); /* the partial backup is removed */
    EXPECT_FAILURE(vorta_backup(server, missing, held, "SYSDBA", password, NULL, NULL));
    EXPECT_FAILURE(vorta_backup(server, database_env, database_env, "SYSDBA", password, NULL, NULL));
    CHECK(exists(database_env)); /* never at the database's cost */

    memset(&log, 0, sizeof log);
    EXPECT_OK(vorta_restore(server, backup, restored, "SYSDBA", password, record_progress, &log));
    CHECK(log.calls > 0 && exists(restored));
    EXPECT_FAILURE(vorta_restore(server, missing, restored, "SYSDBA", password, NULL, NULL));
    CHECK(exists(restored)); /* a failed restore leaves the old database */
    EXPECT_FAILURE(vorta_restore(server, backup, restored, "SYSDBA", "wrong-password", NULL, NULL));

    EXPECT_OK(vorta_validate(server, restored));
    EXPECT_FAILURE(vorta_validate(server, missing));
    EXPECT_OK(vorta_sweep(server, restored));
    EXPECT_FAILURE(vorta_sweep(server, missing));
    EXPECT_OK(vorta_add_server_user(server, "VORTA_C_HOST", "Heslo-123"));
    EXPECT_OK(vorta_add_server_user(server, "VORTA_C_HOST", "Heslo-456")); /* an existing user: new password */

    /* the application's configuration names the server and the folder of CISELNIKY.FDB */
    sprintf(ini, "%s/Kalos.ini", config);
    f = fopen(ini, "wb");
    if (!f) {
      ++failures;
      return;
    }
    fprintf(f, "ServerName=%s:\r\nAlias=%s\r\n", server, folder);
    fclose(f);
    memset(&log, 0, sizeof log);
    EXPECT_OK(vorta_open_application_database(1, config, record_progress, &log));
    sprintf(ini, "%s/Olm.ini", config);
    f = fopen(ini, "wb");
    if (f) {
      fprintf(f, "ServerName=%s:\r\nAlias=%s/nothing-here\r\n", server, folder);
      fclose(f);
    }
    EXPECT_FAILURE(vorta_open_application_database(2, config, NULL, NULL));
  }
#endif
}

int main(int argc, char** argv) {
  vorta_char fixtures[PATH_CHARS];
  vorta_char server_program[PATH_CHARS];
#ifdef _WIN32
  HANDLE answerer;
#endif
  if (argc < 2) {
    fprintf(stderr, "usage: vorta_c_host <version fixtures folder>\n");
    return 2;
  }
#ifdef _WIN32
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, fixtures, PATH_CHARS);
  if (argc < 3) {
    fprintf(stderr, "usage: vorta_c_host <version fixtures folder> <vorta_test_window.exe>\n");
    return 2;
  }
  {
    wchar_t given[PATH_CHARS];
    MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, given, PATH_CHARS);
    GetFullPathNameW(given, PATH_CHARS, server_program, NULL);
  }
#else
  server_program[0] = 0;
  strncpy(fixtures, argv[1], PATH_CHARS - 1);
  fixtures[PATH_CHARS - 1] = 0;
#endif
  make_work_folder();
#ifdef _WIN32
  answerer = CreateThread(NULL, 0, answer_dialogs, NULL, 0, NULL);
#endif

  library_and_errors();
  dates();
  file_versions(fixtures);
  copying_and_deleting();
  restart_and_shared_files();
  disks_folders_and_system();
  folder_dialog();
  registry_and_shortcuts();
  sharing_and_rights();
  server_and_services(server_program);
  databases();

  vorta_delete_folder(work);
#ifdef _WIN32
  InterlockedExchange(&answering, 0);
  WaitForSingleObject(answerer, 5000);
  CloseHandle(answerer);
#endif
  if (failures) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("every check of the C interface held\n");
  return 0;
}
