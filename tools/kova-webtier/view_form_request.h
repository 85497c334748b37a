// The request the client's browser opens a form with: the servlet's query read into its
// parts, and the verdict on it (refused, a login that failed, or the form to go on to).
#pragma once

#include <string>
#include <string_view>

#include "webtier_config.h"

namespace kova::webtier {

struct CViewFormRequest {
    std::string m_strForm;
    std::string m_strServer;
    std::string m_strMode;  // "Submit" or "Search"
    std::string m_strView;  // empty when not given
    std::string m_strUser;
    std::string m_strPassword;
};

enum class EViewFormVerdict { Refused, LoginAgain, Forward };

struct CViewFormOutcome {
    EViewFormVerdict m_verdict = EViewFormVerdict::Refused;
    CViewFormRequest m_request;
    std::string m_strReason;  // why it was refused
};

// Reads the raw query (without "?"): form, server and mode must be there and the mode be
// Submit or Search; then the user and password decide between the form and the login page.
CViewFormOutcome JudgeViewForm(std::string_view rawQuery, const CWebTierConfig& config);

// The path the browser is sent on to: /<context>/forms/<server>/<form>/, each part escaped.
std::string FormPath(const std::string& context, const std::string& server,
                     const std::string& form);

}  // namespace kova::webtier
