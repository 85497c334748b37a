// Routing a request to its page or to the record.
#include "webtier_core.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "config_file.h"
#include "form_page.h"
#include "url_text.h"
#include "view_form_request.h"
#include "web_pages.h"

namespace kova::webtier {
namespace {

// Routes a request by method and path to one handler and returns its status, content type and
// body. Handle splits the target at the first "?", compares the fixed paths as they came and the
// others by decoded segments, and passes the raw query on, since ParseQuery and JudgeViewForm do
// their own decoding. The configuration is constant after construction; what changes is the shared
// record, which the handlers write to although they are const. The record is held by reference and
// must outlive the core.
CWebResponse Text(int status, std::string body) {
    return {status, "text/plain; charset=utf-8", std::move(body)};
}

// The decoded segments of a path; an empty last one when it ends with "/".
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    // Starts after the leading "/", which Handle has checked before it calls this.
    std::size_t start = 1;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos;
         start = slash + 1) {
        // Decoding after the cut keeps an escaped slash inside its segment: "/x/a%2Fb" gives "x"
        // and "a/b".
        segments.push_back(DecodePercent(path.substr(start, slash - start)));
    }
    // Runs even when nothing is left, so the result has at least one segment: "/" gives one empty
    // one, and "/arsys/forms/s/f/" gives five, the last empty.
    segments.push_back(DecodePercent(path.substr(start)));
    return segments;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

CWebTierCore::CWebTierCore(CWebTierConfig config, CWebTierRecord& record)
    : m_config(std::move(config)), m_record(record) {}

CWebResponse CWebTierCore::Handle(const CWebRequest& request) const {
    const std::string& target = request.m_strTarget;
    const auto question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string rawQuery = question == std::string::npos ? "" : target.substr(question + 1);
    if (path.empty() || path[0] != '/') {
        return Text(400, "bad target\n");
    }
    const std::vector<std::string> parts = Segments(path);
    const bool get = request.m_strMethod == "GET";
    const bool post = request.m_strMethod == "POST";
    if (post && path == "/record") {
        return Record(request.m_strBody);
    }
    if (post && path == "/reset") {
        m_record.Reset();
        return Text(200, "reset\n");
    }
    if (get && path == "/status") {
        return Text(200, m_record.StatusText());
    }
    if (get && parts.size() == 2 && parts[0] == "field") {
        return Field(parts[1]);
    }
    const bool inContext = !parts.empty() && parts[0] == m_config.m_strContext;
    if (get && inContext && parts.size() == 3 && parts[1] == "servlet" &&
        parts[2] == "ViewFormServlet") {
        return ViewForm(rawQuery);
    }
    // Five segments with an empty last one mean that the closing "/" is required; without it there
    // are four and the answer is 404.
    if (get && inContext && parts.size() == 5 && parts[1] == "forms" && parts[4].empty()) {
        return Form(parts[2], parts[3], rawQuery);
    }
    if (get && inContext && parts.size() == 5 && parts[1] == "forms" && parts[4] == "frame") {
        m_record.FrameLoad(parts[2], parts[3]);
        return {200, "text/html; charset=utf-8", FramePage(parts[3])};
    }
    return Text(404, "not found\n");
}

CWebResponse CWebTierCore::ViewForm(const std::string& rawQuery) const {
    const CViewFormOutcome outcome = JudgeViewForm(rawQuery, m_config);
    const CViewFormRequest& request = outcome.m_request;
    switch (outcome.m_verdict) {
        case EViewFormVerdict::Refused:
            m_record.RequestRefused("ViewFormServlet", outcome.m_strReason);
            return {400, "text/html; charset=utf-8", RefusedPage(outcome.m_strReason)};
        case EViewFormVerdict::LoginAgain:
            m_record.LoginRefused(request.m_strUser);
            return {200, "text/html; charset=utf-8", LoginPage(m_config.m_strContext, request)};
        case EViewFormVerdict::Forward:
            break;
    }
    // Only this request's thread waits: the form page and the record stay served meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_config.m_nLoginDelayMs));
    m_record.Login(request.m_strUser, request.m_strServer, request.m_strForm, request.m_strMode,
                   request.m_strView);
    return {200, "text/html; charset=utf-8",
            ForwardPage(FormPath(m_config.m_strContext, request.m_strServer, request.m_strForm))};
}

CWebResponse CWebTierCore::Form(const std::string& server, const std::string& form,
                                const std::string& rawQuery) const {
    // A request without "load" counts as the first load.
    int load = 1;
    const CQuery query = ParseQuery(rawQuery);
    if (const std::string* given = FindValue(query, "load")) {
        // The upper limit is the configured number of loads: with the default 2, "load=2" passes
        // and "load=3" is refused before anything is recorded.
        if (!ReadNumber(*given, 1, m_config.m_nReloads, load)) {
            return Text(400, "bad load\n");
        }
    }
    m_record.FormLoad(server, form, load, m_config.m_nReloads);
    return {200, "text/html; charset=utf-8", FormPage(m_config, server, form, load)};
}

CWebResponse CWebTierCore::Record(const std::string& body) const {
    const CQuery fields = ParseQuery(body);
    // Gives an empty text for a missing name too. Where an empty text is a valid report, as for a
    // written text or the sentinel, the branch asks FindValue whether the name is there at all.
    const auto value = [&fields](const char* name) {
        const std::string* found = FindValue(fields, name);
        return found == nullptr ? std::string() : *found;
    };
    const std::string event = value("event");
    int index = 0;
    // Each branch tests the event together with its fields, so a known event with a bad field
    // falls through to the 400 and leaves the record unchanged.
    if (event == "written" && IsDigits(value("field")) && FindValue(fields, "text") != nullptr) {
        m_record.Written(value("field"), value("text"));
    } else if (event == "ticked" && !value("name").empty() &&
               ReadNumber(value("index"), 0, 1000000, index) &&
               (value("checked") == "on" || value("checked") == "off")) {
        m_record.Ticked(value("name"), index, value("checked") == "on");
    } else if (event == "missing") {
        m_record.MissingLookup();
    } else if (event == "sentinel" && FindValue(fields, "value") != nullptr) {
        m_record.Sentinel(value("value"));
    } else {
        return Text(400, "bad record\n");
    }
    return Text(200, "recorded\n");
}

CWebResponse CWebTierCore::Field(const std::string& fieldId) const {
    const std::optional<std::string> text = m_record.LastText(fieldId);
    // An empty optional means no write, which differs from a field last written with an empty
    // text: that one answers 200 with an empty body.
    if (!text) {
        return Text(404, "never written\n");
    }
    return Text(200, *text);
}

}  // namespace kova::webtier
