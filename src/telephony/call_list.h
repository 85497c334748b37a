// CCallList, the main window's list of call records, keyed by connection id and fed by the
// events of the registered extension.
//
// Message boxes may re-enter event handling while a caller is in the middle of its work, and a
// re-entered handler may delete records. So the list never hands out a pointer to a record:
// FindCall returns a copy of the record's fields, and every other operation names the record by
// its connection id. What a caller holds stays valid whatever happens to the list meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "link/cti_message.h"
#include "telephony/call.h"

namespace kova {

class CCallList {
  public:
    // The client's clock for answer and end times; the system clock unless a test sets one.
    using Clock = std::function<CallTime()>;

    explicit CCallList(Clock clock = {});
    ~CCallList();
    CCallList(const CCallList&) = delete;
    CCallList& operator=(const CCallList&) = delete;

    // Creates, renames or time-stamps records as the message requires; ignores messages that
    // are not events and events without a connection id.
    void UpdateFromEvent(const CCtiMessage& message);

    // A copy of the record with that connection id, or none.
    std::optional<CCallData> FindCall(std::uint32_t connId) const;

    std::size_t CountCalls() const;

    // Deletes the record with that connection id, if there is one.
    void DeleteCall(std::uint32_t connId);

    // Deletes every record, oldest first.
    void ExpireAllCalls();

  private:
    using Records = std::vector<std::unique_ptr<CCall>>;

    // Callers hold m_lock.
    Records::const_iterator Locate(std::uint32_t connId) const;
    void Destroy(Records::const_iterator record);

    // Recursive: the operations call one another while holding it.
    mutable std::recursive_mutex m_lock;
    Records m_calls;  // in the order they were created
    Clock m_clock;
};

}  // namespace kova
