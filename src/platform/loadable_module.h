// A shared module the program loads at run time, found by its path, and the entry points it
// exports by name. POSIX only: the Windows build has no module to load.
#pragma once

#include <memory>
#include <string>

namespace kova {

class CLoadableModule {
  public:
    // The module at path and the libraries it needs; nullptr and why when it cannot be
    // loaded. Its functions are bound at their first call, as a program's are: binding all of
    // a toolkit's at once costs milliseconds at every start.
    static std::unique_ptr<CLoadableModule> Load(const std::string& path, std::string& error);
    // The module's code stays mapped after this: the libraries it brought in register
    // exit-time handlers that must still find their code when the program ends.
    ~CLoadableModule();
    CLoadableModule(const CLoadableModule&) = delete;
    CLoadableModule& operator=(const CLoadableModule&) = delete;

    // The address of the exported symbol name; nullptr and why when there is none.
    void* Symbol(const std::string& name, std::string& error) const;

  private:
    explicit CLoadableModule(void* handle) : m_pHandle(handle) {}
    void* m_pHandle;
};

}  // namespace kova
