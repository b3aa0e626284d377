// The check, repair and sweep of a database and the server users, through the service manager with
// the remembered server login.
#include "vorta/SpecDBFunc/Maintenance.h"

#include <memory>

#include "vorta/SpecDBFunc/BackupRestore.h"
#include "vorta/SpecDBFunc/ParametersAndLogin.h"

namespace vorta::SpecDBFunc {
namespace {

constexpr std::int32_t isc_no_dup = 335544349;

void AddRememberedLogin(TStringList& params) {
  params.Add(std::u16string(USER_NAME_PARAM) + u"=" + ServerLoginUser());
  params.Add(std::u16string(PASSWORD_PARAM) + u"=" + ServerLoginPassword());
}

// Starts the repair action with the options and lets the service go; the server goes on alone.
void StartRepairAction(const std::u16string& database, const std::u16string& server, TProtocol protocol,
                       IBX::TValidateOptions options) {
  const auto service = std::make_unique<IBX::TIBValidationService>();
  AddRememberedLogin(service->Params());
  service->DatabaseName = database;
  service->LoginPrompt = false;
  service->ServerName = server;
  service->Protocol = protocol;
  service->Options = options;
  AttachWithLogin(*service);
  try {
    service->ServiceStart();
  } catch (const IBX::EIBError& e) {
    // The caller gets the server's words, not its code: a rejected start is a plain failure.
    throw Exception(e.Message());
  }
  if (service->Active()) service->Detach();
}

// Makes the service inactive on every way out; a failure of that is of no interest then.
struct Deactivation {
  IBX::TIBCustomService& service;
  ~Deactivation() {
    try {
      service.SetActive(false);
    } catch (...) {
    }
  }
};

// Waits for the end of the user operation just started and raises its failure: the server may report
// it after the start.
void AwaitVerdict(IBX::TIBSecurityService& service) {
  while (!service.Eof()) service.GetNextLine();
  service.IsServiceRunning();
}

}  // namespace

IBX::TValidateOptions CheckDBOptions() { return {IBX::ValidateDB, IBX::CheckDB, IBX::ValidateFull}; }
IBX::TValidateOptions CorrectDBOptions() { return {IBX::IgnoreChecksum, IBX::MendDB}; }
IBX::TValidateOptions SweepOptions() { return {IBX::SweepDB}; }

void CheckDBValidation(const std::u16string& DatabaseFile, const std::u16string& ServerName, TProtocol Protocol,
                       TStringList&) {
  StartRepairAction(DatabaseFile, ServerName, Protocol, CheckDBOptions());
}

void CorrectDBValidation(const std::u16string& DatabaseFile, const std::u16string& ServerName, TProtocol Protocol,
                         TStringList&) {
  StartRepairAction(DatabaseFile, ServerName, Protocol, CorrectDBOptions());
}

void MakeSweep(const std::u16string& ServerName, const std::u16string& DatabaseFile, TProtocol Protocol) {
  StartRepairAction(DatabaseFile, ServerName, Protocol, SweepOptions());
}

void AddServerUser(TProtocol Protocol, const std::u16string& ServerName, const std::u16string& UserName,
                   const std::u16string& Password, const std::u16string&, const std::u16string&,
                   const std::u16string&) {
  const auto service = std::make_unique<IBX::TIBSecurityService>();
  service->ServerName = ServerName;
  service->Protocol = Protocol;
  service->LoginPrompt = false;
  AddRememberedLogin(service->Params());
  AttachWithLogin(*service);
  const Deactivation inactive{*service};
  service->UserName = UserName;
  service->Password = Password;
  try {
    service->AddUser();
    AwaitVerdict(*service);
  } catch (const IBX::EIBError& e) {
    if (e.IBErrorCode() != isc_no_dup) throw;
    service->Password = Password;
    // The server takes no other task on the attachment of a failed one: attach anew.
    try {
      service->SetActive(false);
    } catch (const IBX::EIBError&) {
    }
    AttachWithLogin(*service);
    service->SecurityAction = IBX::ActionModifyUser;
    service->ModifyUser();
    AwaitVerdict(*service);
  }
}

}  // namespace vorta::SpecDBFunc
