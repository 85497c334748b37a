// CWebTierServer: the core behind an HTTP server on 127.0.0.1 (cpp-httplib, which answers on
// a pool of threads).
#pragma once

#include <memory>
#include <string>

#include "webtier_core.h"

namespace httplib {
class Server;
}

namespace kova::webtier {

class CWebTierServer {
  public:
    explicit CWebTierServer(const CWebTierCore& core);
    ~CWebTierServer();
    CWebTierServer(const CWebTierServer&) = delete;
    CWebTierServer& operator=(const CWebTierServer&) = delete;

    // Binds 127.0.0.1 at the port (0: a free one); the port bound, or -1.
    int Bind(int port);
    // Answers requests until Stop; false when it could not serve at all.
    bool Run();
    // From any thread: Run returns once the requests being answered are done.
    void Stop();

  private:
    std::unique_ptr<httplib::Server> m_server;
};

}  // namespace kova::webtier
