// CServerLoop: non-blocking sockets and command sources on one poll loop.
#include "server_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kova {
namespace {

// Runs the whole server on one thread. Each turn of Run carries out waiting commands, tops up a
// running flood, delivers the outbox, performs drops and only then sleeps in poll; what arrives
// afterwards fills the outbox for the next turn. Core code and commands write no client socket
// themselves: they leave frames, notices and leaving ids in a COutbox, and Deliver moves the
// frames into per-client queues that Flush empties as far as each socket allows. Nothing may
// block, since one stalled call would hold up every client.
constexpr std::size_t kMaxPendingOut = 16 * 1024 * 1024;
// A flood is made in batches while a client's queue is below this, so it waits for the reader.
constexpr std::size_t kFloodLowWater = 256 * 1024;
constexpr std::size_t kFloodBatch = 64 * 1024;

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // The old flags are read first and kept, because F_SETFL replaces the whole set of status
    // flags.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string AddressText(const sockaddr_storage& address) {
    char host[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6.sin6_port));
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(v4.sin_port));
}

}  // namespace

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the wall clock is set, so due times stay comparable. Its
    // values have meaning only against other values from this function.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PrintLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void PrintError(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

CServerLoop::CServerLoop(CServerCore& core, bool verbose, int wakeFd)
    : m_core(core), m_bVerbose(verbose), m_nWakeFd(wakeFd) {}

bool CServerLoop::Listen(const std::string& address, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int status = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
    if (status != 0) {
        error = "cannot resolve " + address + ": " + ::gai_strerror(status);
        return false;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
    // Stands if the list holds no entry; each failed attempt overwrites it, so the last failure is
    // the one reported. The text may remain after a later address succeeds, so only the return
    // value tells success.
    error = "no address for " + address;
    for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
        CUniqueFd fd(::socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, 0));
        const int yes = 1;
        if (!fd || ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
            ::bind(fd.Get(), each->ai_addr, each->ai_addrlen) != 0 || ::listen(fd.Get(), 16) != 0 ||
            !SetNonBlocking(fd.Get())) {
            error = "cannot listen on " + address + ":" + service + ": " + std::strerror(errno);
            continue;
        }
        // Asks the kernel for the address really bound: with port 0 it has just picked one, and
        // the request does not show which.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &length);
        m_strListenText = AddressText(bound);
        m_listen = std::move(fd);
        return true;
    }
    return false;
}

// ReadSource reads until the descriptor would block, so it must be non-blocking or the server's
// only thread would hang there.
void CServerLoop::AddSource(std::unique_ptr<CCommandSource> source, int fd) {
    if (fd >= 0) {
        SetNonBlocking(fd);
    }
    m_sources.push_back({std::move(source), fd});
}

void CServerLoop::Accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // Takes every waiting connection in one go. The new socket is made non-blocking by the
        // same call, before any read or send can reach it.
        CUniqueFd fd(::accept4(m_listen.Get(), reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            return;  // nothing more waiting (or a transient error: poll tells us again)
        }
        const int id = m_nNextClientId++;
        CClient& client = m_clients[id];
        client.m_nId = id;
        client.m_fd = std::move(fd);
        client.m_strPeer = AddressText(peer);
        // Pairs with RemoveClient in CloseClient, so the core's clients and m_clients change
        // together.
        m_core.AddClient(id);
        PrintLine("client " + std::to_string(id) + " connected from " + client.m_strPeer);
    }
}

void CServerLoop::Receive(CClient& client, COutbox& out) {
    std::uint8_t buffer[4096];
    // One read of at most 4096 bytes a turn, so a busy client cannot starve the others; poll
    // reports the descriptor again while bytes remain.
    const ssize_t got = ::recv(client.m_fd.Get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        // Erases the client, so the reference held here is dead afterwards and the method must
        // return at once.
        CloseClient(client.m_nId,
                    client.m_reader.HasPartialFrame() ? "closed mid-frame" : "closed");
        return;
    }
    client.m_reader.Add(buffer, static_cast<std::size_t>(got));
    const auto leaving = [&] {
        // Both places are needed: m_bLeaving is set only by the next Deliver, while a notice
        // handled earlier in this same loop is so far only in out.m_leaving.
        return client.m_bLeaving || std::find(out.m_leaving.begin(), out.m_leaving.end(),
                                              client.m_nId) != out.m_leaving.end();
    };
    // Nothing a client sends after its disconnect notice is acted on.
    while (!leaving()) {
        // One read may complete several frames or none; the bytes of an unfinished frame stay in
        // the reader for the next read.
        const auto frame = client.m_reader.PopFrame();
        if (!frame) {
            break;
        }
        if (m_bVerbose) {
            PrintError("client " + std::to_string(client.m_nId) + " <- " + FrameSummary(*frame));
        }
        m_core.HandleFrame(client.m_nId, *frame, SteadyNowMs(), out);
    }
}

bool CServerLoop::Flush(CClient& client) {
    while (!client.m_pendingOut.empty()) {
        const ssize_t sent = ::send(client.m_fd.Get(), client.m_pendingOut.data(),
                                    client.m_pendingOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // A full socket is normal and the rest waits for a later turn. The client is given up
            // only when more than 16 MiB is still queued, which bounds the memory a peer that
            // stops reading can hold.
            return client.m_pendingOut.size() <= kMaxPendingOut;
        }
        if (sent <= 0) {
            return false;
        }
        // A send may take only part of the queue, so just the accepted bytes are removed and the
        // loop goes on with the rest.
        client.m_pendingOut.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

void CServerLoop::Deliver(COutbox& out) {
    for (const std::string& line : out.m_notices) {
        PrintLine(line);
    }
    for (const std::string& line : out.m_warnings) {
        PrintError(line);
    }
    // Marked before the flush below, so a client whose last frames are in this same outbox is
    // closed in this call if they all go out, and otherwise on a later turn.
    for (const int id : out.m_leaving) {
        if (const auto found = m_clients.find(id); found != m_clients.end()) {
            found->second.m_bLeaving = true;
        }
    }
    std::vector<int> failed;
    std::vector<int> left;
    for (const COutFrame& frame : out.m_frames) {
        const auto found = m_clients.find(frame.m_nClient);
        // The client may have been closed or abandoned after the frame was made; such frames are
        // dropped.
        if (found == m_clients.end()) {
            continue;
        }
        if (m_bVerbose) {
            PrintError("client " + std::to_string(frame.m_nClient) + " -> " +
                       FrameSummary(frame.m_frame));
        }
        found->second.m_pendingOut.append(reinterpret_cast<const char*>(frame.m_frame.Data()),
                                          frame.m_frame.GetSize());
    }
    for (auto& [id, client] : m_clients) {
        if (!Flush(client)) {
            // Ids are collected and closed after the loop, because CloseClient erases from the map
            // being walked.
            failed.push_back(id);
        } else if (client.m_bLeaving && client.m_pendingOut.empty()) {
            left.push_back(id);
        }
    }
    for (const int id : failed) {
        CloseClient(id, "lost (send failed)");
    }
    // Closing is how the server ends a leaving client's link.
    for (const int id : left) {
        CloseClient(id, "closed after leaving");
    }
    // The outbox is reused by Run, so without the reset the same frames and notices would go out
    // again next turn.
    out = COutbox{};
}

// The id comes by value because callers pass the m_nId of the very client erased here. An unknown
// id does nothing, so the core is told once for each client.
void CServerLoop::CloseClient(int id, const std::string& why) {
    if (m_clients.erase(id) > 0) {
        m_core.RemoveClient(id);
        PrintLine("client " + std::to_string(id) + " " + why);
    }
}

void CServerLoop::ReadSource(CSource& source) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(source.m_fd, buffer, sizeof buffer);
        if (got > 0) {
            source.m_source->AddText(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        // The descriptor becomes -1, which poll skips, so an ended input does not wake the loop
        // again and again. Lines already taken in can still be run by RunSources.
        source.m_source->Finish();  // end of input (or an error): the server keeps running
        source.m_fd = -1;
        return;
    }
}

void CServerLoop::CarryOut(const CCommandResult& result) {
    if (result.m_drop) {
        // Only noted here: Run performs drops after Deliver, so frames made by earlier commands
        // get one chance to go out first.
        m_dropRequests.push_back(*result.m_drop);
    }
    if (result.m_abandon) {
        Abandon(*result.m_abandon);
    }
    if (result.m_flood) {
        StartFlood(*result.m_flood);
    }
    m_bQuit = m_bQuit || result.m_bQuit;
}

void CServerLoop::Abandon(int id) {
    // Id 0 means every client. The ids are copied because CloseClient erases from the map.
    std::vector<int> ids;
    for (const auto& entry : m_clients) {
        if (id == 0 || entry.first == id) {
            ids.push_back(entry.first);
        }
    }
    if (ids.empty()) {
        PrintError("no client " + std::to_string(id));
    }
    for (const int each : ids) {
        // A host that vanished acknowledges nothing; on loopback the kernel would acknowledge
        // for a process that merely stops reading, so the connection drops what comes in.
        sock_filter dropAll = BPF_STMT(BPF_RET | BPF_K, 0);
        const sock_fprog program{1, &dropAll};
        if (::setsockopt(m_clients[each].m_fd.Get(), SOL_SOCKET, SO_ATTACH_FILTER, &program,
                         sizeof program) != 0) {
            PrintError("client " + std::to_string(each) + " still acknowledges what it is sent");
        }
        // The descriptor is moved out before CloseClient erases the entry, so the connection
        // outlives its client record. It is held until a drop of all clients clears the list.
        m_abandoned.push_back(std::move(m_clients[each].m_fd));
        CloseClient(each, "abandoned (its connection stays open)");
    }
}

void CServerLoop::StartFlood(const CFloodOrder& order) {
    if (m_flood) {
        PrintError("a flood is still running");
        return;
    }
    CFloodCalls calls;
    if (order.m_kind == FloodKind::Clear) {
        if (!m_lastRingFlood || m_lastRingFlood->m_strDevice != order.m_strDevice) {
            PrintError("no ring flood at " + order.m_strDevice + " to clear");
            return;
        }
        calls = *m_lastRingFlood;
        // A ring flood can be cleared once. Clearing reuses its call ids so that the events
        // concern the calls that rang; the other kinds reserve fresh ids.
        m_lastRingFlood.reset();
    } else {
        const auto [callId, connId] = m_core.Calls().ReserveIds(order.m_nCount);
        calls = {order.m_strDevice, callId, connId, order.m_nCount};
        if (order.m_kind == FloodKind::Ring) {
            m_lastRingFlood = calls;
        }
    }
    // The receiving clients are settled here: FeedFlood only takes clients out, so one that
    // connects later gets none of this flood.
    m_flood.emplace(order.m_kind, calls, m_core.Config().AgentId(order.m_strDevice),
                    m_core.ClientsOf(order.m_strDevice));
    PrintLine("flooding " + order.m_strDevice + " with " + std::to_string(m_flood->EventsInAll()) +
              " events, calls " + std::to_string(calls.m_nFirstCallId) + " to " +
              std::to_string(calls.m_nFirstCallId + calls.m_nCount - 1) + ", to " +
              std::to_string(m_flood->Clients().size()) + " clients");
}

void CServerLoop::FeedFlood() {
    if (!m_flood) {
        return;
    }
    // Clients that have gone are taken out first, since m_clients[client] below would otherwise
    // create an empty entry for them. The loop walks a copy because RemoveClient changes the
    // flood's own list.
    for (const int client : std::vector<int>(m_flood->Clients())) {
        if (m_clients.count(client) == 0) {
            m_flood->RemoveClient(client);
        }
    }
    const auto allNearlyEmpty = [this] {
        // The fullest queue decides, so the slowest reader sets the pace for all. With batches of
        // exactly 64 KiB and empty queues, four are added: at 256 KiB the test fails until a flush
        // makes room.
        std::size_t most = 0;
        for (const int client : m_flood->Clients()) {
            most = std::max(most, m_clients[client].m_pendingOut.size());
        }
        return most < kFloodLowWater;
    };
    while (!m_flood->Done() && !m_flood->Clients().empty() && allNearlyEmpty()) {
        const std::string batch = m_flood->NextBatch(kFloodBatch);
        for (const int client : m_flood->Clients()) {
            m_clients[client].m_pendingOut += batch;
        }
    }
    // Ends too when no client is left to receive it. The last batches may still be queued at this
    // point; Deliver goes on sending them.
    if (m_flood->Done() || m_flood->Clients().empty()) {
        PrintLine("flood made " + std::to_string(m_flood->EventsMade()) + " events for " +
                  std::to_string(m_flood->Clients().size()) + " clients");
        m_flood.reset();
    }
}

void CServerLoop::RunSources(COutbox& out) {
    for (CSource& source : m_sources) {
        // Checked before each command, so a pause begun by one command holds back the next in the
        // same source, while other sources carry on. A quit stops them all.
        while (!m_bQuit && !source.m_source->Paused(SteadyNowMs(), m_core, out)) {
            const auto line = source.m_source->NextLine();
            if (!line) {
                break;
            }
            const CCommandResult result = RunCommand(*line, m_core, out);
            for (const std::string& text : result.m_out) {
                // Command output waits in the outbox until Deliver, whereas CarryOut prints at
                // once, so a line from StartFlood or Abandon appears before it.
                out.m_notices.push_back(text);
            }
            for (const std::string& text : result.m_err) {
                out.m_warnings.push_back(text);
            }
            CarryOut(result);
            source.m_source->Pause(result, SteadyNowMs());
            if (result.m_drop) {
                break;  // let the drop happen before the next command
            }
        }
    }
}

int CServerLoop::PollTimeout() const {
    std::optional<std::int64_t> wake = m_core.NextDue();
    for (const CSource& source : m_sources) {
        const auto time = source.m_source->WakeTime();
        if (time && (!wake || *time < *wake)) {
            wake = time;
        }
    }
    if (!wake) {
        // Nothing is timed, so poll sleeps until a descriptor is ready.
        return -1;
    }
    const std::int64_t wait = *wake - SteadyNowMs();
    // A time already past gives 0, so poll only looks. Waits are capped at a minute, which keeps
    // the value within int: one of 250000 ms becomes 60000, and the loop then works out the rest
    // anew.
    return wait <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(wait, 60000));
}

int CServerLoop::Run() {
    COutbox out;
    while (!m_bQuit) {
        RunSources(out);
        FeedFlood();
        // Runs before the quit test below, so the output of the final commands is printed and
        // their frames get one try at sending.
        Deliver(out);
        for (const int id : m_dropRequests) {
            if (id != 0) {
                if (m_clients.count(id) > 0) {
                    CloseClient(id, "dropped");
                } else {
                    PrintError("no client " + std::to_string(id));
                }
                continue;
            }
            std::vector<int> ids;
            for (const auto& entry : m_clients) {
                ids.push_back(entry.first);
            }
            for (const int each : ids) {
                CloseClient(each, "dropped");
            }
            // Only a drop of all clients releases the abandoned connections; they are not in the
            // printed count.
            m_abandoned.clear();
            PrintLine("dropped " + std::to_string(ids.size()) + " clients");
        }
        m_dropRequests.clear();
        if (m_bQuit) {
            break;
        }

        // Rebuilt each turn in a fixed order: listener, wake-up descriptor, sources, clients. The
        // code after poll finds entries by position, so a new kind of entry must shift the offsets
        // there too.
        std::vector<pollfd> fds;
        std::vector<int> clientIds;
        fds.push_back({m_listen.Get(), POLLIN, 0});
        fds.push_back({m_nWakeFd, POLLIN, 0});
        for (const CSource& source : m_sources) {
            fds.push_back({source.m_fd, POLLIN, 0});  // negative descriptors are skipped
        }
        for (const auto& [id, client] : m_clients) {
            // A flood's clients are woken when they can take more, even with nothing queued.
            const bool wantsOut = !client.m_pendingOut.empty() || (m_flood && m_flood->Has(id));
            const short events = wantsOut ? POLLIN | POLLOUT : POLLIN;
            fds.push_back({client.m_fd.Get(), events, 0});
            clientIds.push_back(id);
        }
        // An interrupted poll is not an error; revents were set to 0 above, so the turn goes on to
        // the timed work.
        if (::poll(fds.data(), fds.size(), PollTimeout()) < 0 && errno != EINTR) {
            PrintError(std::string("poll failed: ") + std::strerror(errno));
            return 1;
        }
        if (fds[1].revents != 0) {
            return 0;
        }
        if (fds[0].revents & POLLIN) {
            Accept();
        }
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            if (fds[2 + i].revents != 0 && m_sources[i].m_fd >= 0) {
                ReadSource(m_sources[i]);
            }
        }
        // With two sources the clients start at index 4. Clients just accepted are not in
        // clientIds and wait for the next turn.
        const std::size_t first = 2 + m_sources.size();
        for (std::size_t i = 0; i < clientIds.size(); ++i) {
            const auto found = m_clients.find(clientIds[i]);
            const short revents = fds[first + i].revents;
            if (found == m_clients.end() || revents == 0) {
                continue;
            }
            // Hang-ups and errors also go to Receive, where recv reports them and the client is
            // closed. POLLOUT needs no branch: it only ends the wait, and Deliver flushes every
            // client next turn.
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                Receive(found->second, out);
            }
        }
        m_core.RunDue(SteadyNowMs(), out);
    }
    return 0;
}

}  // namespace kova
