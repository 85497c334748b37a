// CLoadableModule over dlopen(3), dlsym(3) and dlclose(3).
#include "platform/loadable_module.h"

#include <dlfcn.h>

namespace kova {
namespace {

std::string LastLoaderError() {
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

}  // namespace

std::unique_ptr<CLoadableModule> CLoadableModule::Load(const std::string& path,
                                                       std::string& error) {
    // RTLD_LOCAL: the module's own symbols serve only the module.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        error = LastLoaderError();
        return nullptr;
    }
    return std::unique_ptr<CLoadableModule>(new CLoadableModule(handle));
}

CLoadableModule::~CLoadableModule() {
    ::dlclose(m_pHandle);
}

void* CLoadableModule::Symbol(const std::string& name, std::string& error) const {
    ::dlerror();
    void* address = ::dlsym(m_pHandle, name.c_str());
    if (address == nullptr) {
        error = LastLoaderError();
    }
    return address;
}

}  // namespace kova
