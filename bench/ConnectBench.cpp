// Opens and closes a database through TryConnectDB and, alternating with it in one run, through a bare
// attach of the client library with the same parameters (user, password, lc_ctype WIN1250, UTF-8 file
// name); prints the median of each and their ratio. Used by connect.sh.
//   vorta_connectbench create <server:path>
//   vorta_connectbench compare <server:> <path> <rounds>
// The login is SYSDBA with the password in ISC_PASSWORD.
#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace {

using namespace vorta;
using Clock = std::chrono::steady_clock;

std::string Password() {
  const char* value = std::getenv("ISC_PASSWORD");
  return value ? value : "";
}

void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) {
    char text[512];
    const ISC_STATUS* vector = status;
    fb_interpret(text, sizeof text, &vector);
    throw std::runtime_error(text);
  }
}

int Create(const std::u16string& name) {
  IBX::TIBDatabase db;
  db.Params().Add(u"user_name=SYSDBA");
  db.Params().Add(u"password=" + FromUtf8(Password()));
  db.SetDatabaseName(name);
  db.CreateDatabase();
  db.ExecuteImmediate(u"create table t (id integer not null primary key, s varchar(100))");
  db.Close();
  return 0;
}

// The attach block TryConnectDB's connection sends.
std::string AttachBlock() {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  auto add = [&](char tag, const std::string& value) {
    dpb += tag;
    dpb += static_cast<char>(value.size());
    dpb += value;
  };
  add(isc_dpb_user_name, "SYSDBA");
  add(isc_dpb_password, Password());
  add(isc_dpb_lc_ctype, "WIN1250");
  add(isc_dpb_utf8_filename, "");
  return dpb;
}

double Milliseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Compare(const std::u16string& server, const std::u16string& path, int rounds) {
  const std::u16string name = server + path;
  const std::string bareName = ToUtf8(name);
  const std::string dpb = AttachBlock();
  std::vector<double> routine, bare;
  IBX::TIBDatabase db;
  for (int i = 0; i < rounds + 1; ++i) {
    auto start = Clock::now();
    SpecDBFunc::TryConnectDB(GlobDefs::iaOLM, &db, TCP, server, u"SYSDBA", FromUtf8(Password()), name);
    db.Close();
    const double ours = Milliseconds(start);

    start = Clock::now();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_attach_database(status, static_cast<short>(bareName.size()), bareName.c_str(), &handle,
                        static_cast<short>(dpb.size()), dpb.data());
    Check(status);
    isc_detach_database(status, &handle);
    Check(status);
    const double theirs = Milliseconds(start);
    if (i == 0) continue;  // the first round loads the libraries and warms the server's caches
    routine.push_back(ours);
    bare.push_back(theirs);
  }
  const double a = Median(routine), b = Median(bare);
  std::printf("rounds: %d (alternating, after one warm-up round)\n", rounds);
  std::printf("TryConnectDB + Close:     median %.3f ms\n", a);
  std::printf("isc_attach + isc_detach:  median %.3f ms\n", b);
  std::printf("ratio TryConnectDB/bare attach: %.3f (target: at most 1.05)\n", a / b);
  std::printf("result connect %.1f bare-attach %.1f %.2f 1.05\n", a, b, a / b);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "create" && argc == 3) return Create(FromUtf8(argv[2]));
    if (command == "compare" && argc == 5) return Compare(FromUtf8(argv[2]), FromUtf8(argv[3]), std::atoi(argv[4]));
    std::fputs("usage: vorta_connectbench create <server:path> | compare <server:> <path> <rounds>\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorta_connectbench: %s\n", e.what());
    return 1;
  }
}
