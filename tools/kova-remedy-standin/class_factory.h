// The class object COM asks for the application: every application it makes is another
// reference to the one stand-in this process runs, which starts (not logged in) on the first.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <memory>

#include "adapters/remedy_standin/remedy_standin.h"
#include "running_registration.h"
#include "server_lifetime.h"

namespace kova {

class CApplicationFactory final : public IClassFactory {
  public:
    CApplicationFactory(CServerLifetime& lifetime, const CLSID& classId,
                        std::shared_ptr<CRemedyStandin> standin)
        : m_lifetime(lifetime), m_running(classId), m_standin(std::move(standin)) {}

    // Registered for the process's life, owned by it: counting does not free it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  private:
    CServerLifetime& m_lifetime;
    CRunningRegistration m_running;
    std::shared_ptr<CRemedyStandin> m_standin;
};

}  // namespace kova
