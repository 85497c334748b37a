// The servlet's query and the login check.
#include "view_form_request.h"

#include "url_text.h"

namespace kova::webtier {

// Judges a servlet query in one pass: ParseQuery decodes it, the parts are copied into the
// outcome, and the first check that fails sets the reason. The verdict starts as Refused, so just
// the last branch, where Accepts weighs the user and password, changes it. FormPath then builds
// the address for a forwarded request.
CViewFormOutcome JudgeViewForm(std::string_view rawQuery, const CWebTierConfig& config) {
    const CQuery query = ParseQuery(rawQuery);
    CViewFormOutcome outcome;
    CViewFormRequest& request = outcome.m_request;
    const auto take = [&query](const char* name, std::string& into) {
        const std::string* value = FindValue(query, name);
        into = value == nullptr ? std::string() : *value;
        return value != nullptr;
    };
    take("view", request.m_strView);
    take("username", request.m_strUser);
    take("pwd", request.m_strPassword);
    // Each part is taken as its check is reached, so after "no form" the server and mode are still
    // empty.
    if (!take("form", request.m_strForm) || request.m_strForm.empty()) {
        outcome.m_strReason = "no form";
    } else if (!take("server", request.m_strServer) || request.m_strServer.empty()) {
        outcome.m_strReason = "no server";
    } else if (!take("mode", request.m_strMode)) {
        outcome.m_strReason = "no mode";
    } else if (request.m_strMode != "Submit" && request.m_strMode != "Search") {
        outcome.m_strReason = "mode is neither Submit nor Search";
    } else {
        outcome.m_verdict = config.Accepts(request.m_strUser, request.m_strPassword)
                                ? EViewFormVerdict::Forward
                                : EViewFormVerdict::LoginAgain;
    }
    return outcome;
}

// The closing "/" gives the path the empty fifth segment by which CWebTierCore::Handle knows the
// form page.
std::string FormPath(const std::string& context, const std::string& server,
                     const std::string& form) {
    return "/" + EncodePathSegment(context) + "/forms/" + EncodePathSegment(server) + "/" +
           EncodePathSegment(form) + "/";
}

}  // namespace kova::webtier
