// Opening an application's database with the repairs of the usual first-run problems, and leaving or
// preparing exclusive work by starting or stopping the local server.
#include "vorta/SpecDBFunc/OpenDatabase.h"

#include "dbaccess/OpeningRepairs.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/UserInterface.h"
#include "vorta/DBServerOperations.h"
#include "vorta/Exceptions.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/SpecDBFunc/Maintenance.h"
#include "vorta/SpecDBFunc/ParametersAndLogin.h"
#include "vorta/SpecDBFunc/ServerControl.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::SpecDBFunc {

namespace detail {

// The default repair hands all seven arguments to AddServerUser, which attaches with the
// remembered server login and adds the user, or sets its password when the server reports the user
// as a duplicate; the three name parts are accepted there but not used.
void LoginRepair::AddUser(TProtocol protocol, const std::u16string& serverName, const std::u16string& userName,
                          const std::u16string& password, const std::u16string& firstName,
                          const std::u16string& middleName, const std::u16string& lastName) {
  AddServerUser(protocol, serverName, userName, password, firstName, middleName, lastName);
}

// One function-local instance, built on the first call and kept to the end of the program; every
// caller gets a reference to that same object.
LoginRepair& LoginRepair::Default() {
  static LoginRepair repair;
  return repair;
}

}  // namespace detail

namespace {

namespace code {
// The codes TryConnectDB answers with a repair or its own message; any other code ends in the
// server-not-found text.
constexpr std::int32_t isc_login = 335544472;
constexpr std::int32_t isc_shutdown = 335544528;
// Both damage codes end in the same message that the data must be restored, with no further
// attempt.
constexpr std::int32_t isc_db_corrupt = 335544404;
constexpr std::int32_t isc_bad_db_format = 335544335;
constexpr std::int32_t isc_unavailable = 335544375;
}  // namespace code

constexpr char16_t kWrongComponent[] = u"Interní výjimka v SpecDBFunc - vadný objekt";
constexpr char16_t kDamaged[] = u"Pravděpodobně poškozena databáze - bude nutno obnovit data";
// The file SetDBExclusive looks for in the application's database folder and renames aside while
// the server is stopped.
constexpr char16_t kDatabaseFile[] = u"CISELNIKY.FDB";
constexpr char16_t kMissingFile[] = u"SetDBExclusive - Nenalezen soubor ";

constexpr char16_t kShutdownCaption[] = u"Upozornění";
constexpr char16_t kShutdownQuestion[] =
    u"Databáze je v jednouživatelském režimu (shutdown)\r a může být opravována či kontrolována. Dalším důvodem "
    u"může být dřívější chyba při přechodu do víceuživatelského režimu. Přejete si tedy, aby databáze přešla do "
    u"víceuživatelského režimu a stala se tak dostupnou?";
constexpr char16_t kConfirmCaption[] = u"Potvrzení";
constexpr char16_t kConfirmQuestion[] =
    u"Opravdu si přejete, aby databáze přešla do víceuživatelského režimu?\r Toto může vést ke ztrátě dat, pokud "
    u"je databáze zároveň spravována!";

// A refused login is repaired at most this often in one call: a server that still refuses the login
// after the user was added (or its password set) would otherwise be asked forever.
constexpr int kLoginRepairs = 3;
// After the server was started once, each further unavailability pauses kWaitStep ms; the tenth
// such failure raises after its pause, so about 10 × 2000 ms = 20 s are waited in all.
constexpr int kWaits = 10;
constexpr std::uint32_t kWaitStep = 2000;

std::u16string ServerNotFoundMessage(const std::u16string& message) {
  return message + u"\r\n" + u"\r\n" + u"Nenalezen server nebo jiná chyba - možné příčiny :" + u"\r\n" + u"\r\n" +
         u" - v .INI souboru programu je uveden neexistující jméno počítače nebo serveru" + u"\r\n" +
         u" - hostitelský počítač, sloužící jako server, není zapnut";
}

// The wait count goes at the end in parentheses, e.g. "(10)" when the waits ran out.
std::u16string UnavailableMessage(const std::u16string& message, int waits) {
  return message + u"\r\n" + u"\r\n" + u"\r\n" +
         u"Nedostupná databáze - server sítě nebo samostatný počítač :" + u"\r\n" +
         u" - startujete program před dokončením startu systému - vyčkejte" + u"\r\n" +
         u" - neaktivní databázový server - zkuste program spustit jako správce (Windows Vista)" + u"\r\n" + u"\r\n" +
         u"Klient sítě - chyba 10060 :" + u"\r\n" +
         u"- zkontrolujte, zda jste na serveru program instalovali jako síťovou verzi, " + u"\r\n" +
         u"  jinak instalaci zopakujte" + u"\r\n" +
         u"- pokud je aktivní firewall na serveru, pak zkontrolujte výjimky :" + u"\r\n" +
         u"    - port 3050 musí být dostupný z vnitřní sítě" + u"\r\n" +
         u"    - program musí mít výjimku ve vnitřní síti" + u"\r\n" +
         u"    - program fbserver.exe musí mít výjimku ve vnitřní síti" + u"\r\n" + u"\r\n" +
         u"Více zjistíte v nápovědě (kap. Instalace) nebo v příručce. (" + IntToStr(waits) + u")";
}

// One attempt: the connection opened anew with the given login, or the service made active.
void Attempt(IBX::TIBComponent* component, const std::u16string& userName, const std::u16string& password,
             const std::u16string& databaseName) {
  if (auto* database = dynamic_cast<IBX::TIBDatabase*>(component)) {
    // Any handle held is let go, also one whose connection is lost: asking first whether it is
    // alive would keep a dead one, and the name of a held connection cannot be set.
    try {
      if (database->Connected()) database->Close();
    } catch (...) {
      // whatever the old connection says, a new one is opened below
    }
    // The parameters are rebuilt from nothing on every attempt, so a retry after a login repair or
    // a server start does not pile up user and password lines.
    database->Params().Clear();
    database->SetDatabaseName(databaseName);
    database->Params().Add(std::u16string(USER_NAME_PARAM) + u"=" + userName);
    database->Params().Add(std::u16string(PASSWORD_PARAM) + u"=" + password);
    database->Params().Add(std::u16string(LC_CTYPE_WIN1250));
    database->Open();
  } else {
    // TryConnectDB has already made sure a component that is not a TIBDatabase is a
    // TIBCustomService, so this cast holds. The service keeps the login in its own Params;
    // userName and password are not used here.
    static_cast<IBX::TIBCustomService*>(component)->SetActive(true);
  }
}

// Yes, No and Cancel are offered, and anything but Yes counts as a refusal. DefButton2 makes No
// the default, so pressing Enter does not agree.
int Ask(const std::u16string& text, const std::u16string& caption) {
  return platform::Use<platform::UserInterface>().ShowMessageBox(
      0, text, caption,
      platform::mb::YesNoCancel | platform::mb::IconWarning | platform::mb::DefButton2 | platform::mb::TaskModal);
}

// Whether the database is to leave single-user mode, and whether it did.
bool LeaveShutdown(GlobDefs::TInstAplikace app) {
  if (Ask(kShutdownQuestion, kShutdownCaption) != platform::mb::IdYes) return false;
  if (Ask(kConfirmQuestion, kConfirmCaption) != platform::mb::IdYes) return false;
  // This is false also when the database file could not be set aside, and TryConnectDB then raises
  // the original shutdown error.
  return SetDBExclusive(false, app);
}

// True only for an existing entry that is not a directory; a failed attribute read counts as no
// file.
bool IsFile(const std::u16string& path) {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  return platform::Use<platform::FileSystem>().GetAttributesAndSize(path, attributes, size) &&
         (attributes & faDirectory) == 0;
}

// The server type is set before each start. This start is used both by the unavailable-server
// repair and by SetDBExclusive(true).
void StartFirebird() {
  FB_Consts::SetServerType(FB_Consts::stFirebird20);
  DBServerOperations::StartDBServer(true, true);
}

}  // namespace

void TryConnectDB(GlobDefs::TInstAplikace App, IBX::TIBComponent* Component, TProtocol Protocol,
                  const std::u16string& ServerName, const std::u16string& UserName, const std::u16string& Password,
                  const std::u16string& DatabaseName) {
  // This overload passes no progress callback, so the report lambda below shows nothing.
  TryConnectDB(App, Component, Protocol, ServerName, UserName, Password, DatabaseName, nullptr);
}

void TryConnectDB(GlobDefs::TInstAplikace App, IBX::TIBComponent* Component, TProtocol Protocol,
                  const std::u16string& ServerName, const std::u16string& UserName, const std::u16string& Password,
                  const std::u16string& DatabaseName, const TShowProgress& ShowProgress) {
  // Progress is optional. proc is 0 for one-time events and the wait number while waiting.
  auto report = [&](std::int32_t proc, const char16_t* text) {
    if (ShowProgress) ShowProgress(proc, text);
  };
  // The precondition is checked before any attempt; a component of another kind never reaches
  // Attempt.
  if (!dynamic_cast<IBX::TIBDatabase*>(Component) && !dynamic_cast<IBX::TIBCustomService*>(Component)) {
    throw EAssertionFailed(kWrongComponent);
  }
  // This state is kept across retries: the server is started at most once, pauses are counted, and
  // login repairs are bounded. The loop ends only by the return on success or by a throw.
  bool started = false;
  int waits = 0;
  int loginRepairs = 0;
  for (;;) {
    try {
      Attempt(Component, UserName, Password, DatabaseName);
      return;
    } catch (const IBX::EIBError& e) {
      // Each handled case either raises or breaks out of the switch to make a new attempt.
      switch (e.IBErrorCode()) {
        case code::isc_login:
          // Refusals one to three each trigger a repair; the fourth rethrows the server's own
          // login error.
          if (++loginRepairs > kLoginRepairs) throw;
          // An exception from the repair is raised inside this handler, so it leaves TryConnectDB
          // at once without another attempt.
          platform::Use<detail::LoginRepair>().AddUser(Protocol, ServerName, UserName, Password, u"Uživatel",
                                                       u"programu", u"Olm");
          report(0, u"Přihlášení doplněno na serveru");
          break;
        case code::isc_shutdown:
          if (!LeaveShutdown(App)) throw;
          report(0, u"Kvůli jednouživatelskému režimu zastaven databázový server");
          break;
        case code::isc_db_corrupt:
        case code::isc_bad_db_format:
          throw Exception(e.Message() + u"\r\n" + kDamaged);
        case code::isc_unavailable:
          if (!started) {
            // Without Firebird installed, nothing could be started, so the server's message alone
            // is raised.
            if (!IsFBInstalled()) throw Exception(e.Message() + u"\r\n");
            started = true;
            StartFirebird();
            report(0, u"Databázový server spuštěn");
          } else {
            ++waits;
            report(waits, u"Čekání na databázový server");
            platform::Use<platform::Clock>().Sleep(kWaitStep);
            if (waits == kWaits) throw Exception(UnavailableMessage(e.Message(), waits));
          }
          break;
        default:
          // Errors not listed above, such as an unknown host, get the hints about the server name
          // and the host computer.
          throw Exception(ServerNotFoundMessage(e.Message()));
      }
    }
  }
}

// Exclusive work only starts the server. Ending it tests whether any server holds the file by
// renaming it aside, then stops the server and renames the file back. The result is false only
// when the rename aside fails.
bool SetDBExclusive(bool Exclusive, GlobDefs::TInstAplikace App) {
  const std::u16string file = FileRoutines::GetLocalPathWithDelimitorExt(GetDBDir(App)) + kDatabaseFile;
  // A missing database file raises in both directions, before the server is touched.
  if (!IsFile(file)) throw Exception(kMissingFile + (u"\"" + file + u"\""));
  if (Exclusive) {
    StartFirebird();
    return true;
  }
  platform::FileSystem& files = platform::Use<platform::FileSystem>();
  // For example, "...\CISELNIKY.FDB" is set aside as "...\CISELNIKY.FDB1".
  const std::u16string aside = file + u"1";
  // Never over an existing "...1" (a stale one of an earlier run would be lost, and renamed back over
  // the database afterwards), and only while no server holds the file open.
  if (!files.RenameNotReplacing(file, aside)) return false;
  // The file has to come back under its own name both after a normal stop and after a failed one.
  auto renameBack = [&] {
    if (!files.RenameNotReplacing(aside, file)) WinUtils::WUCreateException(aside);
  };
  try {
    FB_Consts::SetServerType(FB_Consts::stFirebird20);
    DBServerOperations::StopDBServer();
  } catch (...) {
    // The failure of the rename back is swallowed here so that the caller sees the error of the
    // stop.
    try {
      renameBack();
    } catch (...) {
    }
    throw;
  }
  // On the normal path the rename back is not guarded, so whatever it raises reaches the caller.
  renameBack();
  return true;
}

}  // namespace vorta::SpecDBFunc
