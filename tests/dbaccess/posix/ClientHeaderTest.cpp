// Every constant, type and entry point the library declares for the client library, checked at
// compile time against the client's own header (Debian's firebird-dev), so the two cannot drift.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "platform/FbApi.h"

namespace fb = vorta::platform::fb;

// Each name in the list appears once and is expanded twice: by VORTA_TAKE before ibase.h is
// included and by VORTA_CHECK after it.
#define VORTA_CONSTANTS(X) \
  X(isc_arg_end) \
  X(isc_arg_gds) \
  X(isc_arg_string) \
  X(isc_arg_cstring) \
  X(isc_arg_number) \
  X(isc_arg_interpreted) \
  X(isc_arg_unix) \
  X(isc_arg_win32) \
  X(isc_arg_sql_state) \
  X(isc_dpb_version1) \
  X(isc_dpb_user_name) \
  X(isc_dpb_password) \
  X(isc_dpb_lc_ctype) \
  X(isc_dpb_sql_role_name) \
  X(isc_dpb_utf8_filename) \
  X(isc_spb_version) \
  X(isc_spb_current_version) \
  X(isc_spb_user_name) \
  X(isc_spb_password) \
  X(isc_spb_sql_role_name) \
  X(isc_spb_utf8_filename) \
  X(isc_action_svc_backup) \
  X(isc_action_svc_restore) \
  X(isc_action_svc_repair) \
  X(isc_action_svc_add_user) \
  X(isc_action_svc_delete_user) \
  X(isc_action_svc_modify_user) \
  X(isc_spb_dbname) \
  X(isc_spb_verbose) \
  X(isc_spb_options) \
  X(isc_spb_bkp_file) \
  X(isc_spb_bkp_length) \
  X(isc_spb_res_buffers) \
  X(isc_spb_res_page_size) \
  X(isc_spb_res_length) \
  X(isc_spb_res_fix_fss_data) \
  X(isc_spb_res_fix_fss_metadata) \
  X(isc_spb_sec_username) \
  X(isc_spb_sec_password) \
  X(isc_spb_bkp_ignore_checksums) \
  X(isc_spb_bkp_ignore_limbo) \
  X(isc_spb_bkp_metadata_only) \
  X(isc_spb_bkp_no_garbage_collect) \
  X(isc_spb_bkp_old_descriptions) \
  X(isc_spb_bkp_non_transportable) \
  X(isc_spb_bkp_convert) \
  X(isc_spb_rpr_validate_db) \
  X(isc_spb_rpr_sweep_db) \
  X(isc_spb_rpr_mend_db) \
  X(isc_spb_rpr_list_limbo_trans) \
  X(isc_spb_rpr_check_db) \
  X(isc_spb_rpr_ignore_checksum) \
  X(isc_spb_rpr_kill_shadows) \
  X(isc_spb_rpr_full) \
  X(isc_spb_res_deactivate_idx) \
  X(isc_spb_res_no_shadow) \
  X(isc_spb_res_no_validity) \
  X(isc_spb_res_one_at_a_time) \
  X(isc_spb_res_replace) \
  X(isc_spb_res_create) \
  X(isc_spb_res_use_all_space) \
  X(isc_info_end) \
  X(isc_info_truncated) \
  X(isc_info_error) \
  X(isc_info_data_not_ready) \
  X(isc_info_attachment_id) \
  X(isc_info_svc_line) \
  X(isc_info_svc_to_eof) \
  X(isc_info_svc_timeout) \
  X(isc_info_svc_running) \
  X(SQLDA_VERSION1) \
  X(SQL_DIALECT_V6) \
  X(SQL_VARYING) \
  X(SQL_TEXT) \
  X(DSQL_drop)

namespace {
// Expanded before ibase.h is included: below it, a name after "fb::" would be replaced by the
// header's macro value and would no longer compile.
#define VORTA_TAKE(name) constexpr auto ours_##name = fb::name;
VORTA_CONSTANTS(VORTA_TAKE)
}  // namespace

#include <ibase.h>

namespace {

// The library's function types with its own XSQLDA replaced by the header's.
template <class T> struct Header { using type = T; };
// Header maps a library type to the header's type. Every type stays the same except pointers to
// the library's XSQLDA, which become pointers to the header's XSQLDA.
template <> struct Header<fb::XSQLDA*> { using type = ::XSQLDA*; };
template <> struct Header<const fb::XSQLDA*> { using type = const ::XSQLDA*; };
// For a function pointer the mapping is applied to each parameter and the return type is kept, so
// R(*)(ISC_STATUS*, fb::XSQLDA*) becomes R(*)(ISC_STATUS*, ::XSQLDA*).
template <class R, class... A> struct Header<R (*)(A...)> { using type = R (*)(typename Header<A>::type...); };

// Compares the mapped type of each entry point the library declares with the type of the header's
// function, and names the entry point when they differ.
#define VORTA_SAME_ENTRY(name) \
  static_assert(std::is_same_v<Header<decltype(fb::Api::name)>::type, decltype(&::name)>, #name)
VORTA_SAME_ENTRY(isc_attach_database);
VORTA_SAME_ENTRY(isc_detach_database);
VORTA_SAME_ENTRY(isc_create_database);
VORTA_SAME_ENTRY(isc_database_info);
VORTA_SAME_ENTRY(isc_service_attach);
VORTA_SAME_ENTRY(isc_service_detach);
VORTA_SAME_ENTRY(isc_service_start);
VORTA_SAME_ENTRY(isc_service_query);
VORTA_SAME_ENTRY(fb_interpret);
VORTA_SAME_ENTRY(isc_start_multiple);
VORTA_SAME_ENTRY(isc_commit_transaction);
VORTA_SAME_ENTRY(isc_rollback_transaction);
VORTA_SAME_ENTRY(isc_dsql_execute_immediate);
VORTA_SAME_ENTRY(isc_dsql_allocate_statement);
VORTA_SAME_ENTRY(isc_dsql_prepare);
VORTA_SAME_ENTRY(isc_dsql_execute);
VORTA_SAME_ENTRY(isc_dsql_fetch);
VORTA_SAME_ENTRY(isc_dsql_free_statement);

static_assert(std::is_same_v<fb::ISC_STATUS, ::ISC_STATUS>);
static_assert(std::is_same_v<fb::ISC_LONG, ::ISC_LONG>);
static_assert(std::is_same_v<fb::ISC_SHORT, ::ISC_SHORT>);
// A single handle type in the library has to match both the database and the service handle of the
// header.
static_assert(std::is_same_v<fb::Handle, ::isc_db_handle>);
static_assert(std::is_same_v<fb::Handle, ::isc_svc_handle>);
static_assert(std::is_same_v<fb::isc_resv_handle, ::isc_resv_handle>);
// The status vector length must match, since status arrays of this length are passed to the
// client's functions.
static_assert(fb::kStatusLength == ISC_STATUS_LENGTH);

// Each field must have the same offset and size in both structs, so the client and the library
// read the same bytes.
#define VORTA_SAME_FIELD(type, field)                                                         \
  static_assert(offsetof(fb::type, field) == offsetof(::type, field), #type "." #field);    \
  static_assert(sizeof(fb::type::field) == sizeof(::type::field), #type "." #field " size")
// The whole structs must have the same size as well, so arrays of XSQLVAR and the XSQLDA buffers
// have the same layout on both sides.
static_assert(sizeof(fb::XSQLVAR) == sizeof(::XSQLVAR));
static_assert(sizeof(fb::XSQLDA) == sizeof(::XSQLDA));
VORTA_SAME_FIELD(XSQLVAR, sqltype);
VORTA_SAME_FIELD(XSQLVAR, sqllen);
VORTA_SAME_FIELD(XSQLVAR, sqldata);
VORTA_SAME_FIELD(XSQLVAR, sqlind);
VORTA_SAME_FIELD(XSQLVAR, aliasname);
VORTA_SAME_FIELD(XSQLDA, version);
VORTA_SAME_FIELD(XSQLDA, sqldabc);
VORTA_SAME_FIELD(XSQLDA, sqln);
VORTA_SAME_FIELD(XSQLDA, sqld);
VORTA_SAME_FIELD(XSQLDA, sqlvar);

// The constants are macros in the client's header: each of ours was taken before the header came in.
#define VORTA_CHECK(name) static_assert(ours_##name == (name), #name);
// Each value taken earlier is compared with the header's macro of the same name.
VORTA_CONSTANTS(VORTA_CHECK)

// The checks above are compile-time; this test records that they were compiled into this build.
TEST(ClientHeader, DeclarationsMatchTheClientsOwnHeader) {
  // One of the compile-time size checks is repeated at run time, so the test run reports this
  // check.
  EXPECT_EQ(sizeof(fb::XSQLVAR), sizeof(::XSQLVAR));
}

}  // namespace
