// Running the real kova-webtier in a test: the program with its output read as it comes, and
// HTTP clients for it on 127.0.0.1. Needs kova_uses_webtier_program(<target>).
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/listening_process.h"

namespace kova::test {

class CWebTierProcess : public CListeningProcess {
  public:
    explicit CWebTierProcess(const std::vector<std::string>& args)
        : CListeningProcess(KOVA_WEBTIER_PATH, "kova-webtier", args) {}

    // A client that sends each target as it is given, as the browser does.
    std::unique_ptr<httplib::Client> Client(const std::string& host = "127.0.0.1") const {
        auto client = std::make_unique<httplib::Client>(host, Port());
        client->set_url_encode(false);
        client->set_connection_timeout(std::chrono::seconds(10));
        return client;
    }
};

}  // namespace kova::test
