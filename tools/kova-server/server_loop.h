// CServerLoop: the server's one thread, polling the listener, every client (own framer and send
// queue), the command sources and a wake-up descriptor, and doing what core and commands ask.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_source.h"
#include "event_flood.h"
#include "frame_reader.h"
#include "platform/posix/unique_fd.h"
#include "server_core.h"

namespace kova {

class CServerLoop {
  public:
    // wakeFd, when readable, ends Run (the signal handlers write to it); -1 for none.
    CServerLoop(CServerCore& core, bool verbose, int wakeFd);

    // Binds and listens; false with a message on failure.
    bool Listen(const std::string& address, int port, std::string& error);
    // "address:port" as bound (the port chosen when 0 was asked for).
    const std::string& ListenText() const { return m_strListenText; }

    // Commands read from fd (-1: a source whose lines are all given already).
    void AddSource(std::unique_ptr<CCommandSource> source, int fd);

    // Runs until quit or the wake-up descriptor; returns the exit status.
    int Run();

  private:
    struct CClient {
        int m_nId = 0;
        CUniqueFd m_fd;
        CFrameReader m_reader;
        std::string m_strPeer;
        std::string m_pendingOut;
        bool m_bLeaving = false;  // sent the disconnect notice: closed once its output is out
    };
    struct CSource {
        std::unique_ptr<CCommandSource> m_source;
        int m_fd = -1;
    };

    void Accept();
    void Receive(CClient& client, COutbox& out);
    // False when the connection failed and the client must go.
    bool Flush(CClient& client);
    void Deliver(COutbox& out);
    void RunSources(COutbox& out);
    void CloseClient(int id, const std::string& why);
    void CarryOut(const CCommandResult& result);
    void StartFlood(const CFloodOrder& order);
    // Tops up the flood's clients' send queues while they are nearly empty.
    void FeedFlood();
    void Abandon(int id);
    void ReadSource(CSource& source);
    int PollTimeout() const;

    CServerCore& m_core;
    bool m_bVerbose;
    int m_nWakeFd;
    CUniqueFd m_listen;
    std::string m_strListenText;
    std::map<int, CClient> m_clients;
    std::vector<CSource> m_sources;
    std::vector<int> m_dropRequests;     // 0 drops every client
    std::vector<CUniqueFd> m_abandoned;  // connections kept open and never served again
    std::optional<CEventFlood> m_flood;
    std::optional<CFloodCalls> m_lastRingFlood;
    int m_nNextClientId = 1;
    bool m_bQuit = false;
};

// Milliseconds on a steady clock.
std::int64_t SteadyNowMs();

// Writes one line to standard output and flushes it (scripts follow the output line by line).
void PrintLine(const std::string& line);
void PrintError(const std::string& line);

}  // namespace kova
