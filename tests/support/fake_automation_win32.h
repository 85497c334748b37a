// A fake automation server for the COM adapter's tests: in-process IDispatch objects that
// record every call by name with its arguments and answer from a table, registered for the
// test's life under a ProgID of its own (HKCU\Software\Classes) and a class object, and
// counting the references they hand out.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kova::test {

// What a member answers: its result code, and a number, a text or a new object of a kind.
struct CFakeAnswer {
    enum class Kind { None, Int, Text, Object, NullObject };
    HRESULT m_code = S_OK;
    Kind m_kind = Kind::None;
    std::int32_t m_nValue = 0;
    std::string m_strText;  // Text: the value; Object: the new object's kind
    bool m_bRaise = false;  // fail through an exception carrying m_code (DISP_E_EXCEPTION)

    static CFakeAnswer Int(std::int32_t value) { return {S_OK, Kind::Int, value, {}, false}; }
    static CFakeAnswer Text(std::string text) {
        return {S_OK, Kind::Text, 0, std::move(text), false};
    }
    static CFakeAnswer Object(std::string kind) {
        return {S_OK, Kind::Object, 0, std::move(kind), false};
    }
    static CFakeAnswer NullObject() { return {S_OK, Kind::NullObject, 0, {}, false}; }
    static CFakeAnswer Failure(HRESULT code, bool raise = false) {
        return {code, Kind::None, 0, {}, raise};
    }
};

class CFakeAutomation {
  public:
    CFakeAutomation();
    ~CFakeAutomation();
    CFakeAutomation(const CFakeAutomation&) = delete;
    CFakeAutomation& operator=(const CFakeAutomation&) = delete;

    // The answer of objects of kind to member (a property's read and write share one entry;
    // "Value=" names the write). A member with no answer is unknown to GetIDsOfNames.
    void Answer(const std::string& kind, const std::string& member, CFakeAnswer answer);

    // member becomes unknown to objects of kind.
    void Forget(const std::string& kind, const std::string& member) {
        m_answers.erase({kind, member});
    }

    // The ProgID under which the class is registered while this lives.
    const std::string& ProgId() const { return m_strProgId; }
    // Puts an application object in the running-object table, as a running server does.
    void Run();

    // Every call, in order: `kind.Member(arguments)`, texts quoted, numbers as they are;
    // a property write as `kind.Member=(value)`.
    std::vector<std::string> Calls() const { return m_calls; }
    // Objects whose references are not all released (the class object not among them).
    int LiveObjects() const { return m_nLiveObjects; }
    // AddRef and Release calls on the objects, for a failure message.
    std::string DescribeReferences() const;

    // Used by the objects.
    class CObject;
    IDispatch* NewObject(const std::string& kind);
    const CFakeAnswer* FindAnswer(const std::string& kind, const std::string& member) const;
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
    void ObjectBorn() { ++m_nLiveObjects; }
    void ObjectGone() { --m_nLiveObjects; }
    void CountAddRef() { ++m_nAddRefs; }
    void CountRelease() { ++m_nReleases; }
    DISPID IdOf(const std::string& member);
    std::string MemberOf(DISPID id) const;

  private:
    class CClassFactory;

    void RemoveProgId();

    std::map<std::pair<std::string, std::string>, CFakeAnswer> m_answers;
    std::vector<std::string> m_members;  // DISPID = position + 1
    std::vector<std::string> m_calls;
    int m_nLiveObjects = 0;
    int m_nAddRefs = 0;
    int m_nReleases = 0;
    std::string m_strProgId;
    CLSID m_classId{};
    std::unique_ptr<CClassFactory> m_factory;
    DWORD m_classCookie = 0;
    DWORD m_runningCookie = 0;
    bool m_bRunning = false;
    bool m_bInClassesRoot = false;
};

// A ProgID that no class was ever registered under.
std::string UnregisteredProgId();

}  // namespace kova::test
