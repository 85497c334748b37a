// CCommandQueue: while an extension is registered, polls the data folder for command files
// on the periodic timer's thread and turns each into a request for the registered device.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/periodic_timer.h"
#include "link/cti_link.h"
#include "telephony/command_files.h"
#include "telephony/command_queue_timer.h"
#include "telephony/line_state.h"

namespace kova {

// Reads a command file's text; throws when the file cannot be read.
using CommandFileReader = std::function<std::string(const std::string& path)>;

class CCommandQueue : public ICommandQueueTimer {
  public:
    static constexpr std::uint32_t kPeriodMs = 2000;

    // line may be given later (SetLineState); until then no poll reads anything.
    CCommandQueue(ICtiLink& link, const CLineState* line, std::uint32_t periodMs = kPeriodMs,
                  CommandFileReader reader = &kova::ReadCommandFile);
    ~CCommandQueue() override;
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    void SetLineState(const CLineState* line);
    // Used from the next start on.
    void SetPeriod(std::uint32_t periodMs);

    void StartCommandQueue() override;
    void StopCommandQueue() override;
    void DeleteStaleCommandFiles() override;
    bool IsRunning() const;

    // One poll: at most one file is carried out. The command timer's callback; whatever
    // escapes is logged and the timer goes on.
    void CheckCommandQueue();

    // Takes the oldest file that is ready, deletes it and splits its text. True when a file
    // was consumed, whatever its content; false when none was ready or it could not be
    // deleted. Throws when the file cannot be read. A file that could not be deleted or read
    // stays and is passed by until it is written again.
    bool ReadNextCommand(std::string& code, std::string& first, std::string& second);

    std::vector<CCommandFile> ListCommandFiles() const;
    std::string ReadCommandFile(const std::string& path) const;

  private:
    using FileKey = std::tuple<std::string, std::int64_t>;

    void CheckCommandQueueOnce();
    // One log line per file that is not carried out, not one every poll.
    void SkipOnce(const char* place, const CCommandFile& file);
    bool DeleteOrRemember(const char* place, const std::string& folder, const CCommandFile& file);
    // Later polls pass the file by until it is written again.
    void PassBy(const CCommandFile& file);
    // Forgets files that are no longer listed.
    void Prune(const std::vector<CCommandFile>& files);

    ICtiLink& m_link;
    const CommandFileReader m_reader;
    std::atomic<const CLineState*> m_pLine;
    std::atomic<std::uint32_t> m_nPeriodMs;
    // Written by polls (timer thread) and by the start-up deletion (main thread).
    std::mutex m_lock;
    std::set<FileKey> m_passedBy;  // undeletable or unreadable, at their write times
    std::set<std::tuple<std::string, std::int64_t, int>> m_reported;
    CMemberTimer<CCommandQueue> m_commandTimer{this, &CCommandQueue::CheckCommandQueue};
};

}  // namespace kova
