// A flood through the whole client path: the link engine's reader thread, its backlog, the
// main loop and the event handling with its call list, at the minimal logging level.
#pragma once

#include <cstdint>

namespace kova::bench {

struct CClientPathFigures {
    double m_dEventsPerSecond = 0;
    std::size_t m_nPeakBacklog = 0;     // messages waiting for the main thread, at most
    double m_dBaselineRssMb = 0;        // resident memory before the flood
    double m_dPeakRssMb = 0;            // the process's high-water mark after it
    double m_dLongestPostedTaskMs = 0;  // a console command's path: a task posted meanwhile
    int m_nLost = 0;                    // events not handled, out of order, or calls left
};

// calls inbound calls rung and cleared, sent from a loopback peer as fast as the link reads.
CClientPathFigures FloodClientPath(int calls);

}  // namespace kova::bench
