// A server that goes silent without closing (a frozen or powered-off host): the link's socket
// gives up on it within its bounds, and the loss takes the usual path to the main thread.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>

#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// A network namespace of the calling thread's own, with its loopback up, left again on
// destruction. Needs the right to make one (root); Failure says why not.
class CPrivateNetwork {
  public:
    CPrivateNetwork() : m_original(::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC)) {
        if (m_original < 0 || ::unshare(CLONE_NEWNET) != 0) {
            m_strFailure = std::string("no private network namespace: ") + std::strerror(errno);
            return;
        }
        m_bEntered = true;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        request.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
        if (fd < 0 || ::ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
            m_strFailure = std::string("loopback not up: ") + std::strerror(errno);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~CPrivateNetwork() {
        if (m_bEntered) {
            ::setns(m_original, CLONE_NEWNET);
        }
        if (m_original >= 0) {
            ::close(m_original);
        }
    }
    CPrivateNetwork(const CPrivateNetwork&) = delete;
    CPrivateNetwork& operator=(const CPrivateNetwork&) = delete;

    const std::string& Failure() const { return m_strFailure; }

    // From now on every packet is dropped, as to and from a host that vanished: a queue
    // that holds nothing.
    bool DropEverything() const {
        return std::system("tc qdisc add dev lo root pfifo limit 0 >/dev/null 2>&1") == 0;
    }

  private:
    int m_original;
    bool m_bEntered = false;
    std::string m_strFailure;
};

// What the client sends into the silence. (A wholly idle link is left to the keep-alive
// probes; dropped here, their loss counts as local congestion and is retried, so only the
// options are checked for it, below.)
struct SilenceCase {
    const char* name;
    std::uint32_t keepAliveMs;  // the program's own keep-alive
    bool requestOutstanding;
};

class DeadPeerTest : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(DeadPeerTest, SilentServerIsReportedLostWithinTheBounds) {
    CPrivateNetwork network;
    if (!network.Failure().empty()) {
        GTEST_SKIP() << network.Failure();
    }
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
    engine.SetTimerPeriods(3600000, GetParam().keepAliveMs);
    engine.SetDeadPeerBounds(CDeadPeerBounds{1, 1, 1, 1000});
    ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), &test::MessageRecorder::Callback, &recorder,
                             10000),
              0);
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return recorder.messages.size() == 2; }));
    if (!network.DropEverything()) {
        GTEST_SKIP() << "tc cannot drop the loopback's packets here";
    }

    std::future<int> request;
    if (GetParam().requestOutstanding) {
        request = std::async(std::launch::async, [&] { return engine.RequestListDevices(30000); });
    }
    // Without the bound TCP would keep trying for many minutes, the sends going into the
    // socket's buffer meanwhile.
    EXPECT_TRUE(test::PumpUntil(
        loop, [&] { return recorder.Count(EventServerDisconnected) == 1; }, 20s));
    EXPECT_FALSE(engine.IsConnected());
    if (request.valid()) {
        EXPECT_EQ(request.get(), -1);  // woken by the loss, not by its own time-out
    }
}

INSTANTIATE_TEST_SUITE_P(Silences, DeadPeerTest,
                         ::testing::Values(SilenceCase{"KeepAliveUnacknowledged", 200, false},
                                           SilenceCase{"RequestUnacknowledged", 3600000, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// The client end of the engine's connection to port, found among this process's descriptors.
int FindClientSocket(std::uint16_t port) {
    DIR* dir = ::opendir("/proc/self/fd");
    int found = -1;
    while (dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            found = fd;
        }
    }
    if (dir != nullptr) {
        ::closedir(dir);
    }
    return found;
}

int ReadOption(int fd, int level, int name) {
    int value = -1;
    socklen_t size = sizeof value;
    return ::getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
}

TEST(DeadPeerBoundsTest, TheOwnersBoundsAreSetOnTheLinksSocket) {
    // Where no packets can be dropped (no private network), at least this much holds.
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
    engine.SetDeadPeerBounds(CDeadPeerBounds{7, 3, 4, 2500});
    ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), nullptr, nullptr, 10000), 0);
    ASSERT_TRUE(peer.Accept());
    const int fd = FindClientSocket(static_cast<std::uint16_t>(std::stoi(peer.Port())));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(ReadOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 7);
    EXPECT_EQ(ReadOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 3);
    EXPECT_EQ(ReadOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 4);
    EXPECT_EQ(ReadOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 2500);
}

}  // namespace
}  // namespace kova
