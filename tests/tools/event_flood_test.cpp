// The server's event flood: each kind gives its events in order, whole frames in every batch,
// however small the batches asked for, and then ends.
#include "event_flood.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fields.h"

namespace kova {
namespace {

// Type and call id of every event in the batches, split into frames by their length fields.
std::vector<std::pair<int, int>> EventsOf(CEventFlood& flood, std::size_t batchBytes) {
    std::vector<std::pair<int, int>> events;
    while (!flood.Done()) {
        const std::string batch = flood.NextBatch(batchBytes);
        EXPECT_FALSE(batch.empty());
        std::size_t at = 0;
        // The length field sits at offsets 2 and 3, low byte first, and does not count the four
        // bytes up to its own end. A length of 64 (40 00) thus means a frame of 68 bytes.
        while (at + 4 <= batch.size()) {
            const std::size_t length = static_cast<std::uint8_t>(batch[at + 2]) |
                                       (static_cast<std::uint8_t>(batch[at + 3]) << 8);
            CByteArray frame;
            // The second bound keeps a cut frame from being read past the batch; at then moves
            // beyond batch.size(), which the check after the loop reports.
            for (std::size_t i = at; i < at + 4 + length && i < batch.size(); ++i) {
                frame.Add(static_cast<std::uint8_t>(batch[i]));
            }
            const test::CSeenFrame seen = test::ReadFrame(frame);
            EXPECT_EQ(seen.m_event.m_strDN, "201");
            events.emplace_back(seen.m_nType, seen.m_event.m_nCallId);
            at += 4 + length;
        }
        EXPECT_EQ(at, batch.size()) << "a batch ends inside a frame";
    }
    return events;
}

TEST(EventFloodTest, EachKindGivesItsEventsInOrderAndEnds) {
    // The first call id is 7 and there are 3 calls, hence ids 7, 8 and 9 below. Both gives two
    // events for each call, 6 in all; the other kinds give 3.
    const CFloodCalls calls{"201", 7, 1010, 3};
    struct Case {
        FloodKind kind;
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<Case> cases = {
        {FloodKind::Both,
         {{EventAlerting, 7},
          {EventCleared, 7},
          {EventAlerting, 8},
          {EventCleared, 8},
          {EventAlerting, 9},
          {EventCleared, 9}}},
        {FloodKind::Ring, {{EventAlerting, 7}, {EventAlerting, 8}, {EventAlerting, 9}}},
        {FloodKind::Clear, {{EventCleared, 7}, {EventCleared, 8}, {EventCleared, 9}}},
    };
    for (const Case& each : cases) {
        // One byte is less than any frame, so a batch must still hold a whole one; the large size
        // lets many frames share a batch. Draining uses a flood up, so each size gets a new one.
        for (const std::size_t batchBytes : {std::size_t{1}, std::size_t{65536}}) {
            CEventFlood flood(each.kind, calls, "5001", {1, 2});
            EXPECT_EQ(flood.EventsInAll(), static_cast<std::int64_t>(each.expected.size()));
            EXPECT_EQ(EventsOf(flood, batchBytes), each.expected) << batchBytes;
            EXPECT_EQ(flood.EventsMade(), flood.EventsInAll());
        }
    }
}

// Removing the middle client must leave its neighbours on both sides in place.
TEST(EventFloodTest, ClientsThatLeaveAreForgotten) {
    CEventFlood flood(FloodKind::Ring, {"201", 1, 1001, 1}, "", {1, 2, 3});
    flood.RemoveClient(2);
    EXPECT_TRUE(flood.Has(1) && flood.Has(3));
    EXPECT_FALSE(flood.Has(2));
}

}  // namespace
}  // namespace kova
