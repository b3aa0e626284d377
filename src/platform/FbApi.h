// The database server's client library (fbclient, or gds32 of InterBase) as far as the library
// uses it: its C types, constants and entry points, declared from the client's public API
// documentation. The library is never linked: dbaccess/ibx loads it by name at run time, so a
// program that never touches a database runs where no client is installed.
// tests/dbaccess checks every declaration here against the client's own <ibase.h>.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace vorta::platform::fb {

#if defined(_WIN32)
#define VORTA_ISC_CALL __stdcall  // ISC_EXPORT on Windows
#else
#define VORTA_ISC_CALL
#endif

using ISC_STATUS = std::intptr_t;
using ISC_LONG = std::int32_t;
using ISC_SHORT = std::int16_t;
// Handles are 32-bit numbers in 64-bit clients and pointers in 32-bit ones.
using Handle = std::conditional_t<sizeof(void*) == 8, unsigned int, void*>;
using isc_resv_handle = ISC_LONG;

inline constexpr int kStatusLength = 20;

// Status vector arguments.
inline constexpr ISC_STATUS isc_arg_end = 0, isc_arg_gds = 1, isc_arg_string = 2, isc_arg_cstring = 3,
                            isc_arg_number = 4, isc_arg_interpreted = 5, isc_arg_unix = 7, isc_arg_win32 = 17,
                            isc_arg_sql_state = 19;

// Database parameter block.
inline constexpr unsigned char isc_dpb_version1 = 1, isc_dpb_user_name = 28, isc_dpb_password = 29,
                               isc_dpb_lc_ctype = 48, isc_dpb_sql_role_name = 60, isc_dpb_utf8_filename = 77;

// Service parameter blocks: attach, then start.
inline constexpr unsigned char isc_spb_version = 2, isc_spb_current_version = 2, isc_spb_user_name = 28,
                               isc_spb_password = 29, isc_spb_sql_role_name = 60, isc_spb_utf8_filename = 118;
inline constexpr unsigned char isc_action_svc_backup = 1, isc_action_svc_restore = 2, isc_action_svc_repair = 3,
                               isc_action_svc_add_user = 4, isc_action_svc_delete_user = 5,
                               isc_action_svc_modify_user = 6;
inline constexpr unsigned char isc_spb_dbname = 106, isc_spb_verbose = 107, isc_spb_options = 108;
inline constexpr unsigned char isc_spb_bkp_file = 5, isc_spb_bkp_length = 7;
inline constexpr unsigned char isc_spb_res_buffers = 9, isc_spb_res_page_size = 10, isc_spb_res_length = 11,
                               isc_spb_res_fix_fss_data = 13, isc_spb_res_fix_fss_metadata = 14;
inline constexpr unsigned char isc_spb_sec_username = 7, isc_spb_sec_password = 8;
inline constexpr std::uint32_t isc_spb_bkp_ignore_checksums = 0x01, isc_spb_bkp_ignore_limbo = 0x02,
                               isc_spb_bkp_metadata_only = 0x04, isc_spb_bkp_no_garbage_collect = 0x08,
                               isc_spb_bkp_old_descriptions = 0x10, isc_spb_bkp_non_transportable = 0x20,
                               isc_spb_bkp_convert = 0x40;
inline constexpr std::uint32_t isc_spb_rpr_validate_db = 0x01, isc_spb_rpr_sweep_db = 0x02,
                               isc_spb_rpr_mend_db = 0x04, isc_spb_rpr_list_limbo_trans = 0x08,
                               isc_spb_rpr_check_db = 0x10, isc_spb_rpr_ignore_checksum = 0x20,
                               isc_spb_rpr_kill_shadows = 0x40, isc_spb_rpr_full = 0x80;
inline constexpr std::uint32_t isc_spb_res_deactivate_idx = 0x0100, isc_spb_res_no_shadow = 0x0200,
                               isc_spb_res_no_validity = 0x0400, isc_spb_res_one_at_a_time = 0x0800,
                               isc_spb_res_replace = 0x1000, isc_spb_res_create = 0x2000,
                               isc_spb_res_use_all_space = 0x4000;

// Info items.
inline constexpr unsigned char isc_info_end = 1, isc_info_truncated = 2, isc_info_error = 3,
                               isc_info_data_not_ready = 4, isc_info_attachment_id = 22,
                               isc_info_svc_line = 62, isc_info_svc_to_eof = 63, isc_info_svc_timeout = 64,
                               isc_info_svc_running = 67;

// DSQL.
inline constexpr unsigned short SQLDA_VERSION1 = 1, SQL_DIALECT_V6 = 3;
inline constexpr ISC_SHORT SQL_VARYING = 448, SQL_TEXT = 452;
inline constexpr unsigned short DSQL_drop = 2;

struct XSQLVAR {
  ISC_SHORT sqltype, sqlscale, sqlsubtype, sqllen;
  char* sqldata;
  ISC_SHORT* sqlind;
  ISC_SHORT sqlname_length;
  char sqlname[32];
  ISC_SHORT relname_length;
  char relname[32];
  ISC_SHORT ownname_length;
  char ownname[32];
  ISC_SHORT aliasname_length;
  char aliasname[32];
};

struct XSQLDA {
  ISC_SHORT version;
  char sqldaid[8];
  ISC_LONG sqldabc;
  ISC_SHORT sqln, sqld;
  XSQLVAR sqlvar[1];
};

// A transaction's database and parameters (isc_start_multiple).
struct TEB {
  Handle* database;
  int tpbLength;
  const char* tpb;
};

// The entry points, by the names the client exports.
struct Api {
  ISC_STATUS(VORTA_ISC_CALL* isc_attach_database)(ISC_STATUS*, short, const char*, Handle*, short, const char*);
  ISC_STATUS(VORTA_ISC_CALL* isc_detach_database)(ISC_STATUS*, Handle*);
  ISC_STATUS(VORTA_ISC_CALL* isc_create_database)(ISC_STATUS*, short, const char*, Handle*, short, const char*, short);
  ISC_STATUS(VORTA_ISC_CALL* isc_database_info)(ISC_STATUS*, Handle*, short, const char*, short, char*);
  ISC_STATUS(VORTA_ISC_CALL* isc_service_attach)(ISC_STATUS*, unsigned short, const char*, Handle*, unsigned short,
                                                 const char*);
  ISC_STATUS(VORTA_ISC_CALL* isc_service_detach)(ISC_STATUS*, Handle*);
  ISC_STATUS(VORTA_ISC_CALL* isc_service_start)(ISC_STATUS*, Handle*, isc_resv_handle*, unsigned short, const char*);
  ISC_STATUS(VORTA_ISC_CALL* isc_service_query)(ISC_STATUS*, Handle*, isc_resv_handle*, unsigned short, const char*,
                                                unsigned short, const char*, unsigned short, char*);
  ISC_LONG(VORTA_ISC_CALL* fb_interpret)(char*, unsigned int, const ISC_STATUS**);
  ISC_STATUS(VORTA_ISC_CALL* isc_start_multiple)(ISC_STATUS*, Handle*, short, void*);
  ISC_STATUS(VORTA_ISC_CALL* isc_commit_transaction)(ISC_STATUS*, Handle*);
  ISC_STATUS(VORTA_ISC_CALL* isc_rollback_transaction)(ISC_STATUS*, Handle*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_execute_immediate)(ISC_STATUS*, Handle*, Handle*, unsigned short, const char*,
                                                         unsigned short, const XSQLDA*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_allocate_statement)(ISC_STATUS*, Handle*, Handle*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_prepare)(ISC_STATUS*, Handle*, Handle*, unsigned short, const char*,
                                               unsigned short, XSQLDA*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_execute)(ISC_STATUS*, Handle*, Handle*, unsigned short, const XSQLDA*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_fetch)(ISC_STATUS*, Handle*, unsigned short, const XSQLDA*);
  ISC_STATUS(VORTA_ISC_CALL* isc_dsql_free_statement)(ISC_STATUS*, Handle*, unsigned short);
};

// The file names the client library is looked for under, in order of preference.
std::vector<std::u16string> ClientLibraryNames();

}  // namespace vorta::platform::fb
