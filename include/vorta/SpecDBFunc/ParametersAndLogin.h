/// \file
/// The connection-parameter lines the library hands the database server, the server login it
/// remembers, and the question for another login when the server refuses that one.
#pragma once

#include <string>
#include <string_view>

#include "vorta/Export.h"
#include "vorta/IBX.h"

namespace vorta::SpecDBFunc {

/// Parameter lines: name=value entries of a connection's or service's parameter list.
///@{
inline constexpr std::u16string_view USER_NAME_PARAM = u"user_name";
inline constexpr std::u16string_view PASSWORD_PARAM = u"password";
inline constexpr std::u16string_view ROLE_NAME_PARAM = u"role_name";
inline constexpr std::u16string_view LC_CTYPE_WIN1250 = u"lc_ctype=WIN1250";
///@}

/// The remembered server login, used by the maintenance routines; PromptServiceLogin replaces it for the
/// rest of the process. From the package's start: "SYSDBA" and the default server password. The pair is
/// made on first use, so it holds that value as soon as the library is loaded, whatever the order in
/// which the library's parts were linked.
///@{
VORTA_API std::u16string& ServerLoginUser();
VORTA_API std::u16string& ServerLoginPassword();
///@}

/// The default server password: the setting VORTA_SERVER_PASSWORD (an environment variable, read when
/// the library starts), or, when it is not set, the password the family's installers give the server.
VORTA_API std::u16string DefaultServerPassword();

/// Shows the server login dialog. On OK the service's user_name and password entries become the two
/// texts typed (an empty text removes its entry) and the remembered login becomes the same pair;
/// Cancel changes nothing.
VORTA_API void PromptServiceLogin(IBX::TIBCustomService& service);

}  // namespace vorta::SpecDBFunc
