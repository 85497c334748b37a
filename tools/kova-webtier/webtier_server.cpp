// The core behind cpp-httplib's server.
#include "webtier_server.h"

#include <httplib.h>
#include <sys/socket.h>

namespace kova::webtier {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kLargestBody = 1 << 20;

}  // namespace

CWebTierServer::CWebTierServer(const CWebTierCore& core)
    : m_server(std::make_unique<httplib::Server>()) {
    const auto answer = [&core](const httplib::Request& request, httplib::Response& response) {
        const CWebResponse answered = core.Handle({request.method, request.target, request.body});
        response.status = answered.m_nStatus;
        // Every load of the form page must reach the tier.
        response.set_header("Cache-Control", "no-store");
        response.set_content(answered.m_strBody, answered.m_strContentType.c_str());
    };
    m_server->Get(".*", answer);
    m_server->Post(".*", answer);
    // Not the library's SO_REUSEPORT: a second tier on the same port would take half of the
    // requests instead of failing to start.
    m_server->set_socket_options([](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each answer goes out at once: else a small answer on a reused connection waits for the
    // browser's delayed acknowledgement of the last one (about 40 ms a page load).
    m_server->set_tcp_nodelay(true);
    m_server->set_payload_max_length(kLargestBody);
    // A browser keeps its connections open; a short wait lets Stop end soon after.
    m_server->set_keep_alive_timeout(1);
}

CWebTierServer::~CWebTierServer() = default;

int CWebTierServer::Bind(int port) {
    if (port == 0) {
        return m_server->bind_to_any_port(kLoopback);
    }
    return m_server->bind_to_port(kLoopback, port) ? port : -1;
}

bool CWebTierServer::Run() {
    return m_server->listen_after_bind();
}

void CWebTierServer::Stop() {
    m_server->stop();
}

}  // namespace kova::webtier
