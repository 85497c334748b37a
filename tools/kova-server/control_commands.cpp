// The control commands: parsing a line and carrying it out on the core.
#include "control_commands.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>

#include "frame_reader.h"
#include "server_codec.h"

namespace kova {
namespace {

// Written by hand next to the table in CRunner::Run, so a new command needs an entry in both. Help
// splits this text at its newlines, and CommandHelp hands it out whole.
const char kHelp[] =
    "Commands (one per line, on standard input or in a --script file):\n"
    "  ring <device> <caller-id> [user data...] inbound call from outside; prints its conn\n"
    "  dial <device> <destination> [user data...] a call made at the device itself\n"
    "  answer <connid>                         the connection answers (connid \"last\": the\n"
    "                                          device's side of the last ring or dial)\n"
    "  hangup <connid>                         the connection hangs up (a two-party call ends)\n"
    "  hold <connid> | retrieve <connid>\n"
    "  divert <connid> <device>                alerting call diverted (Diverted, then Alerting)\n"
    "  transfer <connid> <device>              the connection's device transfers the call; the\n"
    "                                          parties that stay get PartyChanged (prev conn id)\n"
    "  digits <connid> <digits>                collected digits for the call's later events\n"
    "  link down | link up                     EventCTILinkDisconnected/Connected to every client\n"
    "  drop [client]                           close every client connection, or one\n"
    "  abandon [client]                        never read, write or acknowledge anything on\n"
    "                                          the connection again but keep it open (a\n"
    "                                          peer that vanished)\n"
    "  flood <device> <count> [ring]           count calls ring and are cleared (ring: they\n"
    "                                          stay), made as fast as the clients read them\n"
    "  flood <device> clear                    clear the calls of the last ring flood\n"
    "  fault <request|code|all> error <code>   answer with this error code, do nothing else\n"
    "  fault <request|code|all> delay <ms>     answer and act only after ms\n"
    "  fault <request|code|all> silent         never answer, do nothing\n"
    "  fault <request|code|all> clear\n"
    "  raw <hex bytes>                         send raw bytes to every client\n"
    "  event <type> <device> [field=value...]  send an event to the clients of a device (fields:\n"
    "                                          callid connid prevconnid calltype role cause\n"
    "                                          error other caller called digits agent nwcid,\n"
    "                                          and udata=<rest of the line>; device * = all)\n"
    "  list                                    clients, registrations, faults and calls\n"
    "  wait <ms>                               pause this command source\n"
    "  expect-registered <device> [limit-ms]   pause until a client registered the device\n"
    "  expect-clients <count> [limit-ms]       pause until this many clients are connected\n"
    "  echo <text>                             print the text\n"
    "  quit                                    end the server\n";

// The cast matters: std::isspace is undefined for negative values, which a plain char can hold for
// bytes above 127 in names or user data.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The line's words, split at white space as a stream's extraction splits them.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !IsBlank(line[pos])) {
            ++pos;
        }
        // Trailing blanks leave start at the end of the line; without this test "hold 1001 " would
        // give a third, empty word. Run reads the first character of the first word and relies on
        // there being no empty ones.
        if (pos > start) {
            words.emplace_back(line, start, pos - start);
        }
    }
    return words;
}

// The text after the first count words, leading blanks removed.
std::string RestAfter(const std::string& line, std::size_t count) {
    // Works on the raw line instead of the split words so that spacing inside the text survives:
    // for "ring 100 555 gold  member" and a count of 3 the result is "gold  member" with both
    // blanks. Each round of the loop skips blanks and then one word.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return {};
        }
        pos = line.find_first_of(" \t", pos);
        // The line ends inside the last word to be skipped, so nothing follows it.
        if (pos == std::string::npos) {
            return {};
        }
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) {
        return {};
    }
    std::string rest = line.substr(pos);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
        rest.pop_back();
    }
    return rest;
}

// Accepts text only if all of it is one decimal number that fits 32 bits. "12x" fails because
// parsing stops before the end, "3000000000" because it is out of range, and "+5" because
// from_chars takes a minus sign but no plus. Callers check the sign and range they need
// themselves.
std::optional<std::int32_t> Number(const std::string& text) {
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Separators are dropped before the digits are paired, so "01 02", "01:02" and "0 10 2" all give
// the bytes 1 and 2. An odd number of digits, no digits at all, or another character such as the x
// of "0x01" gives nullopt.
std::optional<CByteArray> ParseHex(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c != ' ' && c != '\t' && c != ',' && c != ':') {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits.size() % 2 != 0) {
        return std::nullopt;
    }
    CByteArray bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // The loop above let only hex digits through, so stoi cannot throw here and two of them
        // give at most 255, which fits the byte.
        bytes.Add(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string Conn(std::int32_t connId) {
    return "conn " + std::to_string(connId);
}

// Carries out one line and is then thrown away. The handlers take no arguments: they read m_words,
// or m_line where spacing counts, put replies and orders for the caller into m_result, and pass
// m_out to the core for what goes to clients. m_line is a reference, so the line must outlive the
// runner.
class CRunner {
  public:
    CRunner(const std::string& line, CServerCore& core, COutbox& out)
        : m_line(line), m_words(Words(line)), m_core(core), m_out(out) {}

    CCommandResult Run() {
        // Blank lines and comment lines give a default result with no output. The empty test has
        // to come first, as there is no first word to look at otherwise.
        if (m_words.empty() || m_words[0][0] == '#') {
            return {};
        }
        // Built on the first call and shared by later ones, which is possible because it holds
        // member pointers and no runner; the call below supplies the object.
        static const std::map<std::string, void (CRunner::*)()> kCommands = {
            {"ring", &CRunner::Ring},
            {"dial", &CRunner::Dial},
            {"answer", &CRunner::Answer},
            {"hangup", &CRunner::Hangup},
            {"hold", &CRunner::Hold},
            {"retrieve", &CRunner::Retrieve},
            {"divert", &CRunner::Divert},
            {"transfer", &CRunner::Transfer},
            {"digits", &CRunner::Digits},
            {"link", &CRunner::Link},
            {"drop", &CRunner::Drop},
            {"abandon", &CRunner::Abandon},
            {"flood", &CRunner::Flood},
            {"fault", &CRunner::Fault},
            {"raw", &CRunner::Raw},
            {"event", &CRunner::Event},
            {"list", &CRunner::List},
            {"wait", &CRunner::Wait},
            {"expect-registered", &CRunner::ExpectRegistered},
            {"expect-clients", &CRunner::ExpectClients},
            {"echo", &CRunner::Echo},
            {"help", &CRunner::Help},
            {"quit", &CRunner::Quit},
        };
        const auto found = kCommands.find(m_words[0]);
        if (found == kCommands.end()) {
            m_result.m_err.push_back("unknown command: " + m_words[0]);
        } else {
            (this->*found->second)();
        }
        return m_result;
    }

  private:
    // Returns void so that a handler can report and leave in one statement, return Usage(...).
    void Usage(const std::string& usage) { m_result.m_err.push_back("usage: " + usage); }
    void Say(const std::string& text) { m_result.m_out.push_back(text); }

    // The connection id in word index, or nullopt after a usage line.
    std::optional<std::int32_t> ConnArg(std::size_t index, const std::string& usage) {
        // "last" is not a number, so Number gives nullopt for it and the next step puts the
        // remembered connection in its place. An index past the end of the line also ends as
        // nullopt.
        auto connId = index < m_words.size() ? Number(m_words[index]) : std::nullopt;
        if (index < m_words.size() && m_words[index] == "last") {
            connId = m_core.LastConnection();
        }
        // 0 is refused because the call model reads it as the device's most fitting connection,
        // and these commands name no device to choose for. It also covers a "last" for which the
        // core returns 0.
        if (!connId || *connId == 0) {
            Usage(usage);
        }
        return connId && *connId != 0 ? connId : std::nullopt;
    }

    void NoCall(std::int32_t connId, const std::string& what) {
        m_result.m_err.push_back("no " + what + " with " + Conn(connId));
    }

    using ConnOperation = std::function<CCallResult(std::int32_t, CEventList&)>;
    // The common path of answer, hangup, hold and retrieve: read the connection id, let operation
    // change the call model and collect events, then route them and confirm. The texts differ per
    // command; what names the kind of call that was looked for, as in "no held call with conn
    // 1001".
    void OnConnection(const std::string& usage, const std::string& done, const std::string& what,
                      const ConnOperation& operation) {
        const auto connId = ConnArg(1, usage);
        if (!connId) {
            return;
        }
        CEventList events;
        const CCallResult result = operation(*connId, events);
        if (!result) {
            NoCall(*connId, what);
            return;
        }
        // Reached only after success, so a refused operation sends no events. The second argument
        // is where Event passes a request id; 0 is given here because no client request led to
        // these events.
        m_core.Route(events, 0, m_out);
        Say(done + " " + Conn(*connId) + " call " + std::to_string(result.m_nCallId));
    }

    // The first three words are fixed and anything after them becomes user data, which may be
    // empty. The model makes the call and fills events; nothing is handed on for the clients until
    // Route runs.
    void Ring() {
        if (m_words.size() < 3) {
            return Usage("ring <device> <caller-id> [user data...]");
        }
        CEventList events;
        const CCallResult result =
            m_core.Calls().Ring(m_words[1], m_words[2], RestAfter(m_line, 3), events);
        m_core.Route(events, 0, m_out);
        // Remembers the connection of the device that rings, so a script can go on with "answer
        // last" without knowing the id.
        m_core.SetLastConnection(result.m_nConnId);
        std::string text = "ringing " + Conn(result.m_nConnId) + " call " +
                           std::to_string(result.m_nCallId) + " at " + m_words[1] + " from " +
                           m_words[2] + " (" + Conn(result.m_nOtherConnId) + ")";
        // Only a remark in the reply: the call exists in the model either way and can still be
        // answered or hung up by its connection id.
        if (!m_core.IsRegistered(m_words[1])) {
            text += ", nobody registered " + m_words[1];
        }
        Say(text);
    }

    void Dial() {
        if (m_words.size() < 3) {
            return Usage("dial <device> <destination> [user data...]");
        }
        CEventList events;
        const CCallResult result =
            m_core.Calls().MakeCall(m_words[1], m_words[2], RestAfter(m_line, 3), events);
        m_core.Route(events, 0, m_out);
        // This is the dialling device's side, so "hangup last" acts for the caller. To answer at
        // the destination, use the other id, which the reply prints in brackets.
        m_core.SetLastConnection(result.m_nConnId);
        Say("dialling " + Conn(result.m_nConnId) + " call " + std::to_string(result.m_nCallId) +
            " from " + m_words[1] + " to " + m_words[2] + " (" + Conn(result.m_nOtherConnId) + ")");
    }

    void Answer() {
        // The empty device passed to the model means whoever holds the connection, so the id alone
        // decides which extension acts. Hangup, Hold and Retrieve do the same.
        OnConnection("answer <connid>", "answered", "alerting call",
                     [this](std::int32_t connId, CEventList& events) {
                         return m_core.Calls().Answer({}, connId, events);
                     });
    }

    void Hangup() {
        OnConnection("hangup <connid>", "hung up", "call",
                     [this](std::int32_t connId, CEventList& events) {
                         return m_core.Calls().Clear({}, connId, events);
                     });
    }

    void Hold() {
        OnConnection("hold <connid>", "held", "connected call",
                     [this](std::int32_t connId, CEventList& events) {
                         return m_core.Calls().Hold({}, connId, events);
                     });
    }

    void Retrieve() {
        OnConnection("retrieve <connid>", "retrieved", "held call",
                     [this](std::int32_t connId, CEventList& events) {
                         return m_core.Calls().Retrieve({}, connId, events);
                     });
    }

    // Serves divert and transfer, which take the same words but need different call states: the
    // error speaks of an alerting call for the first and a connected one for the second. The id
    // printed last is the new connection at the destination, for use in a following command.
    void MoveCall(const std::string& usage, bool transfer) {
        const auto connId = ConnArg(1, usage);
        if (!connId) {
            return;
        }
        // Checked after ConnArg, which prints the usage itself and returns early, so a line
        // lacking both words gets one usage message and not two.
        if (m_words.size() < 3) {
            return Usage(usage);
        }
        CEventList events;
        const CCallResult result =
            transfer ? m_core.Calls().SingleStepTransfer({}, m_words[2], *connId, {}, events)
                     : m_core.Calls().Redirect({}, m_words[2], *connId, events);
        if (!result) {
            return NoCall(*connId, transfer ? "connected call" : "alerting call");
        }
        m_core.Route(events, 0, m_out);
        Say(std::string(transfer ? "transferred " : "diverted ") + Conn(*connId) + " call " +
            std::to_string(result.m_nCallId) + " to " + m_words[2] + " " +
            Conn(result.m_nOtherConnId));
    }

    void Divert() { MoveCall("divert <connid> <device>", false); }
    void Transfer() { MoveCall("transfer <connid> <device>", true); }

    // Setting digits produces no events, so there is nothing to route; clients see the digits with
    // the call's next event. The text is taken from the raw line: "digits 1001 12 34" stores "12
    // 34".
    void Digits() {
        const auto connId = ConnArg(1, "digits <connid> <digits>");
        if (!connId) {
            return;
        }
        const std::string digits = RestAfter(m_line, 2);
        if (!m_core.Calls().SetDigits(*connId, digits)) {
            return NoCall(*connId, "call");
        }
        Say("digits " + Conn(*connId) + " " + digits);
    }

    void Link() {
        if (m_words.size() != 2 || (m_words[1] != "up" && m_words[1] != "down")) {
            return Usage("link up | link down");
        }
        m_core.SetLink(m_words[1] == "up", m_out);
        Say("link " + m_words[1]);
    }

    // Closes nothing itself but leaves the order in m_result. There 0 stands for all clients,
    // which is why "drop 0" gets the usage line and a single client must be 1 or higher.
    void Drop() {
        if (m_words.size() == 1) {
            m_result.m_drop = 0;
            return;
        }
        const auto client = Number(m_words[1]);
        if (m_words.size() != 2 || !client || *client <= 0) {
            return Usage("drop [client]");
        }
        m_result.m_drop = *client;
    }

    void Abandon() {
        // A bare "abandon" becomes 0. Unlike drop, a typed 0 is accepted too and means the same.
        // Three or more words also give 0 here, and the size test below then refuses them.
        const auto client = m_words.size() == 2 ? Number(m_words[1]) : std::optional<int>(0);
        if (m_words.size() > 2 || !client || *client < 0) {
            return Usage("abandon [client]");
        }
        m_result.m_abandon = *client;
    }

    // Only fills in an order for the caller, which can then pace the calls by how fast clients
    // read. The clear form is tested first, because its third word would fail as a count.
    void Flood() {
        static const char kUsage[] = "flood <device> <count> [ring] | flood <device> clear";
        CFloodOrder order;
        if (m_words.size() == 3 && m_words[2] == "clear") {
            order.m_kind = FloodKind::Clear;
        } else {
            const auto count = m_words.size() >= 3 ? Number(m_words[2]) : std::nullopt;
            const bool ring = m_words.size() == 4 && m_words[3] == "ring";
            // Allows exactly three words, or four if the last is "ring": "flood 100 50" gives kind
            // Both, "flood 100 50 ring" gives kind Ring, and "flood 100 50 rang" gets the usage
            // line.
            if (!count || *count <= 0 || (m_words.size() != 3 && !ring)) {
                return Usage(kUsage);
            }
            order.m_nCount = *count;
            order.m_kind = ring ? FloodKind::Ring : FloodKind::Both;
        }
        order.m_strDevice = m_words[1];
        m_result.m_flood = order;
    }

    void Fault() {
        static const char kUsage[] =
            "fault <request|code|all> error <code> | delay <ms> | silent | clear";
        if (m_words.size() < 3) {
            return Usage(kUsage);
        }
        // -1 stands for all requests, both in FaultFor and SetFault and when the reply is worded
        // below.
        int type = -1;
        if (m_words[1] != "all") {
            const auto code = RequestCodeFromName(m_words[1]);
            if (!code) {
                m_result.m_err.push_back("unknown request type: " + m_words[1]);
                return;
            }
            type = *code;
        }
        // Starts from the fault the core returns for this type and changes one field, so the other
        // fields go back as they came and an error can be combined with a delay. Only clear begins
        // again from a default CFault.
        CFault fault = m_core.FaultFor(type);
        const std::string& what = m_words[2];
        if (m_words.size() == 3 && what == "silent") {
            fault.m_bSilent = true;
        } else if (m_words.size() == 3 && what == "clear") {
            fault = CFault{};
        } else if (m_words.size() == 4 && (what == "error" || what == "delay")) {
            const std::optional<std::int32_t> value = Number(m_words[3]);
            // An error code must lie in 1 to 255, so 0 does not switch an error off; clear does
            // that. A delay of 0 is accepted.
            if (what == "error" && value && *value > 0 && *value <= 255) {
                fault.m_nError = *value;
            } else if (what == "delay" && value && *value >= 0) {
                fault.m_nDelayMs = *value;
            } else {
                return Usage(kUsage);
            }
        } else {
            return Usage(kUsage);
        }
        m_core.SetFault(type, fault);
        const std::string name = type < 0 ? "all" : ServerRequestName(type);
        Say("fault " + name + " " + RestAfter(m_line, 2));
    }

    void Raw() {
        const auto bytes = ParseHex(RestAfter(m_line, 1));
        if (!bytes) {
            return Usage("raw <hex bytes>");
        }
        const std::size_t clients = m_core.Broadcast(*bytes, m_out);
        Say("sent " + std::to_string(bytes->GetSize()) + " bytes to " + std::to_string(clients) +
            " clients");
    }

    // Builds an event straight from the words and leaves the call model alone, so the ids given
    // need not belong to a call in it, and later commands see no change. The fields are all read
    // before anything is sent, so one bad field stops the whole event.
    void Event() {
        static const char kUsage[] = "event <type> <device> [field=value...] [udata=text]";
        if (m_words.size() < 3) {
            return Usage(kUsage);
        }
        const auto type = EventCodeFromName(m_words[1]);
        if (!type) {
            m_result.m_err.push_back("unknown event type: " + m_words[1]);
            return;
        }
        CCtiEvent event;
        event.m_nType = *type;
        // The current time is only a default; a time= field overwrites it.
        event.m_tTimestamp = static_cast<std::int32_t>(std::time(nullptr));
        const std::string& device = m_words[2];
        event.m_strDN = device == "*" ? std::string() : device;
        // Both maps point into event, so assigning through them fills it in place. They tell which
        // fields need a number and which take text as it is.
        std::map<std::string, std::int32_t*> numbers = {
            {"callid", &event.m_nCallId},
            {"connid", &event.m_nConnId},
            {"prevconnid", &event.m_nPrevConnId},
            {"calltype", &event.m_nCallType},
            {"role", &event.m_nRole},
            {"cause", &event.m_nCause},
            {"error", &event.m_nError},
            {"time", &event.m_tTimestamp},
            {"requestid", &event.m_nRequestId},
        };
        std::map<std::string, std::string*> texts = {
            {"other", &event.m_strOtherDN},   {"caller", &event.m_strCallerId},
            {"called", &event.m_strCalledId}, {"digits", &event.m_strDigits},
            {"agent", &event.m_strAgentId},   {"nwcid", &event.m_strNWCallId},
            {"dn", &event.m_strDN},
        };
        for (std::size_t i = 3; i < m_words.size(); ++i) {
            const std::string& word = m_words[i];
            const auto equals = word.find('=');
            // Without an equals sign, find gives npos and the key is the whole word. The branches
            // below therefore test equals again, or a bare "caller" would pass as an empty caller
            // id.
            const std::string key = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
            // User data runs to the end of the line, so the loop stops here. RestAfter skips the i
            // words before this one, and the cut is at the first equals sign: "udata=a  b=c" gives
            // "a  b=c", and b is not read as a field.
            if (key == "udata" && equals != std::string::npos) {
                const std::string rest = RestAfter(m_line, i);
                event.m_strUserData = rest.substr(rest.find('=') + 1);
                break;
            }
            // A value that is no number falls through to the error, as the key is not in texts:
            // "callid=" and "callid=abc" are refused, while "caller=" is valid and empties the
            // text.
            if (equals != std::string::npos && numbers.count(key) && Number(value)) {
                *numbers[key] = *Number(value);
            } else if (equals != std::string::npos && texts.count(key)) {
                *texts[key] = value;
            } else {
                m_result.m_err.push_back("bad event field: " + word);
                return;
            }
        }
        std::size_t sent = 0;
        if (device == "*") {
            sent = m_core.Broadcast(EncodeEvent(event), m_out);
        } else {
            // The number of receivers is taken from how many frames Route adds. The event is
            // addressed by the device word, so a dn= field changes the number inside the event but
            // not who gets it.
            const std::size_t before = m_out.m_frames.size();
            m_core.Route({{device, event}}, static_cast<std::uint16_t>(event.m_nRequestId), m_out);
            sent = m_out.m_frames.size() - before;
        }
        Say("sent " + ServerEventName(*type) + " to " + std::to_string(sent) + " clients");
    }

    void List() {
        for (const std::string& line : m_core.Describe()) {
            Say(line);
        }
        // The list varies in length, so this fixed line lets a script reading the output know
        // where it stops.
        Say("end of list");
    }

    // Does not sleep. The time goes into the result, and CCommandSource::Pause turns it into a
    // deadline for its own stream, so other streams are not held up by it.
    void Wait() {
        const auto ms = m_words.size() == 2 ? Number(m_words[1]) : std::nullopt;
        if (!ms || *ms < 0) {
            return Usage("wait <ms>");
        }
        m_result.m_nWaitMs = *ms;
    }

    // Has three outcomes: the limit in milliseconds, -1 if the word is absent, which Pause takes
    // as no limit, and nullopt after a usage line. With index 2, "expect-clients 2 5000" gives
    // 5000 and "expect-clients 2" gives -1; a word after the limit is an error.
    std::optional<int> Limit(std::size_t index, const std::string& usage) {
        if (m_words.size() <= index) {
            return -1;
        }
        const auto ms = Number(m_words[index]);
        if (!ms || *ms < 0 || m_words.size() > index + 1) {
            Usage(usage);
            return std::nullopt;
        }
        return *ms;
    }

    // Records what to wait for and returns; CCommandSource::Paused later asks the core whether the
    // device is registered.
    void ExpectRegistered() {
        static const char kUsage[] = "expect-registered <device> [limit-ms]";
        if (m_words.size() < 2) {
            return Usage(kUsage);
        }
        const auto limit = Limit(2, kUsage);
        if (limit) {
            m_result.m_strAwaitDevice = m_words[1];
            m_result.m_nAwaitLimitMs = *limit;
        }
    }

    void ExpectClients() {
        static const char kUsage[] = "expect-clients <count> [limit-ms]";
        const auto count = m_words.size() >= 2 ? Number(m_words[1]) : std::nullopt;
        // The count must be at least 1 because CCommandSource treats 0 as not waiting for clients.
        if (!count || *count <= 0) {
            return Usage(kUsage);
        }
        const auto limit = Limit(2, kUsage);
        if (limit) {
            m_result.m_nAwaitClients = *count;
            m_result.m_nAwaitLimitMs = *limit;
        }
    }

    void Echo() { Say(RestAfter(m_line, 1)); }

    // Splits the text so that each line becomes an output entry of its own, as with other replies.
    void Help() {
        std::istringstream lines(kHelp);
        for (std::string line; std::getline(lines, line);) {
            Say(line);
        }
    }

    // Sets a flag for the caller and returns normally, so the reply is still part of the result.
    void Quit() {
        m_result.m_bQuit = true;
        Say("bye");
    }

    const std::string& m_line;
    std::vector<std::string> m_words;
    CServerCore& m_core;
    COutbox& m_out;
    CCommandResult m_result;
};

}  // namespace

// The runner is a temporary that lasts until Run has returned its copy of the result, so the
// reference it keeps to line stays valid throughout.
CCommandResult RunCommand(const std::string& line, CServerCore& core, COutbox& out) {
    return CRunner(line, core, out).Run();
}

// Points to static text that lasts as long as the program; the caller must not free it.
const char* CommandHelp() {
    return kHelp;
}

}  // namespace kova
