// The command-queue poll: listing, choosing, reading and deleting one file per tick, then the
// request and its log line.
#include "telephony/command_queue.h"

#include <utility>

#include "foundation/catcher.h"
#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "platform/file_system.h"
#include "platform/last_error.h"
#include "telephony/command_parser.h"

namespace kova {
namespace {

// Polls the data folder on a timer and carries out at most one command file per tick. A tick lists
// the files, takes the first that is ready, reads it, deletes it, and only then parses the text
// and sends the request, so a file that cannot be removed is not carried out again on every tick.
// Two sets guarded by m_lock, keyed by name and write time, remember which files to pass by and
// which skips were already logged. The start-up deletion uses the same listing and the same sets,
// so what it fails to delete is not carried out later.
constexpr const char* kPollPlace = "CMainDlg::CheckCommandQueue. ";
constexpr const char* kStartUpPlace = "CMainDlg::DeleteStaleCommandFiles. ";

}  // namespace

CCommandQueue::CCommandQueue(ICtiLink& link, const CLineState& line, std::uint32_t periodMs,
                             CommandFileReader reader)
    : m_link(link), m_reader(std::move(reader)), m_line(line), m_nPeriodMs(periodMs) {}

CCommandQueue::~CCommandQueue() {
    // The timer's callback runs on this object, so it is stopped before the members go away.
    m_commandTimer.Stop();
}

void CCommandQueue::SetPeriod(std::uint32_t periodMs) {
    m_nPeriodMs = periodMs;
}

void CCommandQueue::StartCommandQueue() {
    m_commandTimer.Start(m_nPeriodMs.load());
}

void CCommandQueue::StopCommandQueue() {
    m_commandTimer.Stop();
}

bool CCommandQueue::IsRunning() const {
    return m_commandTimer.IsRunning();
}

std::vector<CCommandFile> CCommandQueue::ListCommandFiles() const {
    std::string folder;
    GetDataFolder(folder);
    return kova::ListCommandFiles(folder);
}

std::string CCommandQueue::ReadCommandFile(const std::string& path) const {
    return m_reader(path);
}

void CCommandQueue::CheckCommandQueue() {
    RunLoggingFailures("CMainDlg::CheckCommandQueue()", [this] { CheckCommandQueueOnce(); });
}

void CCommandQueue::CheckCommandQueueOnce() {
    // A tick racing the stop that unregistration asks for must not read a file.
    if (!m_line.IsRegistered()) {
        return;
    }
    std::string code;
    std::string first;
    std::string second;
    if (!ReadNextCommand(code, first, second)) {
        return;
    }
    // The file is already deleted at this point, so a command dropped for a blank device, an
    // unknown code or a failed request is not tried again.
    const std::string device = m_line.GetRequestDN();
    if (device.empty()) {
        AppendLog("CMainDlg::CheckCommandQueue. CheckCommandQueue m_strThisDN blank");
        return;
    }
    const std::optional<CCommandRequest> request = ParseCommand({code, first, second});
    if (!request) {
        AppendLog("CMainDlg::CheckCommandQueue. Unknown command type. error: 0");
        return;
    }
    const int result = SendCommandRequest(m_link, device, *request);
    AppendLog("CMainDlg::CheckCommandQueue. " + request->m_strLogName + ". " +
              (result > 0 ? "RequestID: " : "error: ") + std::to_string(result));
}

// The outputs are cleared first, so they are empty after a false result or an exception. They can
// also be empty after a true one, when the file held no text.
bool CCommandQueue::ReadNextCommand(std::string& code, std::string& first, std::string& second) {
    code.clear();
    first.clear();
    second.clear();
    std::string folder;
    GetDataFolder(folder);
    const std::vector<CCommandFile> files = kova::ListCommandFiles(folder);
    // An empty listing clears both memories.
    Prune(files);
    const std::int64_t now = FileClockNowNs();
    for (const CCommandFile& file : files) {
        if (file.m_kind != CommandFileKind::Usable) {
            SkipOnce(kPollPlace, file);
            continue;
        }
        {
            // The lock covers just this lookup. PassBy, reached from the read and delete steps
            // below, takes the same mutex, which is not recursive, so holding it further would
            // deadlock.
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_passedBy.count({file.m_strName, file.m_nWriteTimeNs}) != 0) {
                continue;
            }
        }
        // Still being written, perhaps; a time in the future is waited out the same way.
        const std::int64_t age = now - file.m_nWriteTimeNs;
        // A file written 0.4 seconds ago is left for a later poll, one written 3 seconds ago is
        // taken. The window is bounded on both sides: a time 5 seconds ahead gives an age of -5
        // seconds and the file is taken at once, so a clock that was set back does not block it
        // for long.
        if (age < kCommandFileSettleNs && age > -kCommandFileSettleNs) {
            continue;
        }
        std::string text;
        try {
            text = ReadCommandFile(folder + "/" + file.m_strName);
        } catch (...) {
            // Retried, the oldest file would fail every poll and hold up every later one.
            PassBy(file);
            // The exception ends this poll and is logged by CheckCommandQueue; the next poll moves
            // on to the following file.
            throw;
        }
        // On failure the text just read is discarded and the poll ends without trying another
        // file.
        if (!DeleteOrRemember(kPollPlace, folder, file)) {
            return false;
        }
        CCommandText command = SplitCommandText(text);
        code = std::move(command.m_strCode);
        first = std::move(command.m_strFirst);
        second = std::move(command.m_strSecond);
        return true;
    }
    return false;
}

void CCommandQueue::DeleteStaleCommandFiles() {
    std::string folder;
    GetDataFolder(folder);
    const std::vector<CCommandFile> files = kova::ListCommandFiles(folder);
    Prune(files);
    // There is no settling time here, so even a file written a moment ago is deleted. Files of
    // other kinds are logged and left in place.
    for (const CCommandFile& file : files) {
        if (file.m_kind != CommandFileKind::Usable) {
            SkipOnce(kStartUpPlace, file);
            continue;
        }
        DeleteOrRemember(kStartUpPlace, folder, file);
    }
}

bool CCommandQueue::DeleteOrRemember(const char* place, const std::string& folder,
                                     const CCommandFile& file) {
    if (RemoveFile(folder + "/" + file.m_strName)) {
        return true;
    }
    // Fetched before anything else runs, since later calls could change the last error number.
    const std::string reason = SystemErrorText(LastErrorNumber());
    PassBy(file);
    AppendLog(std::string(place) + "Command file could not be deleted and is not carried out: " +
              LoggableFileName(file.m_strName) + " (" + reason + ")");
    return false;
}

void CCommandQueue::PassBy(const CCommandFile& file) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // The write time is part of the key, so a file written again under the same name no longer
    // matches and gets a new try.
    m_passedBy.insert({file.m_strName, file.m_nWriteTimeNs});
}

void CCommandQueue::SkipOnce(const char* place, const CCommandFile& file) {
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto key =
            std::make_tuple(file.m_strName, file.m_nWriteTimeNs, static_cast<int>(file.m_kind));
        // The insert fails when this file was already reported. The kind belongs to the key, so a
        // file that changes from one unusable kind to another is logged once more.
        if (!m_reported.insert(key).second) {
            return;
        }
    }
    AppendLog(std::string(place) + "Command file skipped, " +
              std::string(CommandFileKindText(file.m_kind)) + ": " +
              LoggableFileName(file.m_strName));
}

// Keeps the two sets from growing with files that are gone. A rewritten file is listed with its
// new write time, so the entry for the old time is dropped too.
void CCommandQueue::Prune(const std::vector<CCommandFile>& files) {
    std::set<FileKey> listed;
    for (const CCommandFile& file : files) {
        listed.insert({file.m_strName, file.m_nWriteTimeNs});
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_passedBy, [&](const FileKey& key) { return listed.count(key) == 0; });
    std::erase_if(m_reported, [&](const auto& key) {
        return listed.count({std::get<0>(key), std::get<1>(key)}) == 0;
    });
}

}  // namespace kova
