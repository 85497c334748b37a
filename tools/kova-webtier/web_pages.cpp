// The small pages around the form.
#include "web_pages.h"

#include "url_text.h"

namespace kova::webtier {
namespace {

// Builds complete HTML documents as strings, with Page as the common shell. Page escapes the title
// but inserts head and body as markup, so its callers must escape the texts they put there, as
// Hidden does for a field's value. The pages keep no state; what a login must carry on travels in
// the form's hidden fields.
std::string Page(const std::string& title, const std::string& head, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
           "</title>" + head + "</head>\n<body>\n" + body + "</body></html>\n";
}

std::string Hidden(const char* name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
           EscapeHtml(value) + "\">\n";
}

}  // namespace

std::string LoginPage(const std::string& context, const CViewFormRequest& request) {
    // A GET form replaces the query of its action with its own fields, so whatever JudgeViewForm
    // needs again must be a field here.
    std::string form = "<form method=\"get\" action=\"/" + EncodePathSegment(context) +
                       "/servlet/ViewFormServlet\">\n" + Hidden("form", request.m_strForm) +
                       Hidden("server", request.m_strServer) + Hidden("mode", request.m_strMode);
    // JudgeViewForm reads a missing view as an empty one, so leaving it out loses nothing.
    if (!request.m_strView.empty()) {
        form += Hidden("view", request.m_strView);
    }
    form +=
        "<p><label>User name <input name=\"username\" value=\"" + EscapeHtml(request.m_strUser) +
        "\"></label></p>\n<p><label>Password <input name=\"pwd\" type=\"password\"></label></p>\n"
        "<p><button type=\"submit\">Log in</button></p>\n</form>\n";
    return Page("Login", "",
                "<h1>Login</h1>\n<p id=\"login-failed\">The user name or password is not "
                "right.</p>\n" +
                    form);
}

std::string ForwardPage(const std::string& path) {
    // The path holds only URL-safe characters, so it may stand in a script's string as it is.
    const std::string script =
        "<script>window.addEventListener('load', function () { setTimeout(function () { "
        "location.replace('" +
        path + "'); }, 0); });</script>";
    return Page("Opening the form", script,
                "<p>Opening <a id=\"next\" href=\"" + EscapeHtml(path) + "\">the form</a>.</p>\n");
}

std::string FramePage(const std::string& form) {
    return Page("Toolbar", "", "<p id=\"toolbar\">" + EscapeHtml(form) + "</p>\n");
}

std::string RefusedPage(const std::string& reason) {
    return Page("Bad request", "", "<p id=\"refused\">" + EscapeHtml(reason) + "</p>\n");
}

}  // namespace kova::webtier
