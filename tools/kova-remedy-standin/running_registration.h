// The application object the running-object table names, so that a client looking for a
// running instance attaches to it. Registered weakly: the table alone keeps neither the object
// nor the server alive; the object withdraws itself when its last client lets go.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace kova {

class CRunningRegistration {
  public:
    explicit CRunningRegistration(const CLSID& classId) : m_classId(classId) {}
    ~CRunningRegistration() { Withdraw(m_object); }
    CRunningRegistration(const CRunningRegistration&) = delete;
    CRunningRegistration& operator=(const CRunningRegistration&) = delete;

    // Registers object when no object is registered yet.
    void Offer(IUnknown* object);
    // Revokes the registration when it names object.
    void Withdraw(IUnknown* object);

  private:
    const CLSID& m_classId;
    IUnknown* m_object = nullptr;
    DWORD m_cookie = 0;
};

}  // namespace kova
