// CWebTierCore: the stand-in web tier without sockets. It routes a request to its page or to
// the record, and is what the HTTP server calls on each of its threads.
#pragma once

#include <string>

#include "webtier_config.h"
#include "webtier_record.h"

namespace kova::webtier {

struct CWebRequest {
    std::string m_strMethod;  // "GET" or "POST"
    std::string m_strTarget;  // the raw path and query, as the request line had them
    std::string m_strBody;
};

struct CWebResponse {
    int m_nStatus = 200;
    std::string m_strContentType = "text/html; charset=utf-8";
    std::string m_strBody;
};

class CWebTierCore {
  public:
    // The configuration is read only from here on; the record is shared with whoever prints
    // and reads the status.
    CWebTierCore(CWebTierConfig config, CWebTierRecord& record);

    // GET /<context>/servlet/ViewFormServlet?..., GET /<context>/forms/<server>/<form>/ and
    // its frame, POST /record, POST /reset, GET /status, GET /field/<id>.
    CWebResponse Handle(const CWebRequest& request) const;

  private:
    CWebResponse ViewForm(const std::string& rawQuery) const;
    CWebResponse Form(const std::string& server, const std::string& form,
                      const std::string& rawQuery) const;
    CWebResponse Record(const std::string& body) const;
    CWebResponse Field(const std::string& fieldId) const;

    const CWebTierConfig m_config;
    CWebTierRecord& m_record;
};

}  // namespace kova::webtier
