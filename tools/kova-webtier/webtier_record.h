// CWebTierRecord: what the pages saw (logins, loads, texts written into fields, ticks, F
// missing, the sentinel), printed one line an event and read back by the status request.
// The server answers on several threads: every member is guarded by one lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kova::webtier {

class CWebTierRecord {
  public:
    // printLine gets each event's line (without newline), one at a time.
    explicit CWebTierRecord(std::function<void(const std::string&)> printLine);

    void Login(const std::string& user, const std::string& server, const std::string& form,
               const std::string& mode, const std::string& view);
    void LoginRefused(const std::string& user);
    void RequestRefused(const std::string& what, const std::string& reason);
    void FormLoad(const std::string& server, const std::string& form, int load, int loads);
    void FrameLoad(const std::string& server, const std::string& form);
    void Written(const std::string& fieldId, const std::string& text);
    void Ticked(const std::string& name, int index, bool checked);
    void MissingLookup();
    void Sentinel(const std::string& value);
    // Forgets everything; the sentinel is "intact" again.
    void Reset();

    // Counts, then every write and tick in order, then the sentinel; texts in line form.
    std::string StatusText() const;
    // The last text written into the field, exactly; nullopt when none was.
    std::optional<std::string> LastText(const std::string& fieldId) const;

  private:
    void Print(const std::string& line);

    struct CTick {
        std::string m_strName;
        int m_nIndex = 0;
        bool m_bChecked = false;
    };

    std::function<void(const std::string&)> m_printLine;
    mutable std::mutex m_mutex;
    int m_nLogins = 0;
    int m_nLoginsRefused = 0;
    int m_nRequestsRefused = 0;
    int m_nLoads = 0;
    int m_nFrameLoads = 0;
    int m_nMissingLookups = 0;
    std::vector<std::pair<std::string, std::string>> m_writes;
    std::map<std::string, std::string> m_lastTexts;
    std::vector<CTick> m_ticks;
    std::string m_strSentinel = "intact";
};

}  // namespace kova::webtier
