// The session end relayed from the platform's watch thread to the main loop.
#include "shell/session_end_relay.h"

#include "foundation/catcher.h"
#include "foundation/diagnostic_log.h"

namespace kova {

CSessionEndRelay::CSessionEndRelay(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending)
    : m_loop(loop), m_pEnding(ending), m_target(target) {}

CSessionEndRelay::~CSessionEndRelay() {
    Stop();
}

bool CSessionEndRelay::Start() {
    std::string failure;
    if (!m_watch.Start(*this, failure)) {
        AppendLog("CSessionEndRelay::Start " + failure);
        return false;
    }
    return true;
}

void CSessionEndRelay::Stop() {
    m_watch.Stop();
}

void CSessionEndRelay::OnSessionEndAnnounced(const std::string& event) {
    RunLoggingFailures("CSessionEndRelay::OnSessionEndAnnounced", [&] {
        if (m_bDelivered) {
            return;
        }
        m_bDelivered = true;
        AppendLog("CSessionEndRelay::OnSessionEndAnnounced " + event + ", ending the session");
        // The main thread may be held up (a connection attempt) until this is told.
        if (m_pEnding != nullptr) {
            m_pEnding->OnSessionEnding();
        }
        m_loop.Post([alive = m_alive.Watch(), target = &m_target] {
            if (alive.IsAlive()) {
                target->OnSessionEnd();
            }
        });
    });
}

void CSessionEndRelay::OnWatchFailed(const std::string& failure) {
    AppendLog("CSessionEndRelay::Watch " + failure);
}

}  // namespace kova
