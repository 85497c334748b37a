// The current user's registry (HKEY_CURRENT_USER) as the per-user value store: REG_DWORD values.
#include "platform/user_value_store.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Reads and writes 32-bit integers by key path and value name, both UTF-8 and widened for each
// call. No key stays open between calls, so the object has no state of its own.
class CRegistryValueStore final : public IUserValueStore {
  public:
    bool ReadInt(const std::string& key, const std::string& name, std::int32_t& value) override {
        DWORD data = 0;
        DWORD size = sizeof data;
        // The flag accepts REG_DWORD only: a value of another type fails like a missing one, and
        // the caller's variable stays as it was.
        const LSTATUS status =
            ::RegGetValueW(HKEY_CURRENT_USER, Widen(key).c_str(), Widen(name).c_str(),
                           RRF_RT_REG_DWORD, nullptr, &data, &size);
        if (status != ERROR_SUCCESS) {
            return false;
        }
        value = static_cast<std::int32_t>(data);
        return true;
    }

    bool WriteInt(const std::string& key, const std::string& name, std::int32_t value) override {
        // The bits are kept: -1 is stored as 0xFFFFFFFF, and ReadInt's cast turns it back into -1.
        const DWORD data = static_cast<DWORD>(value);
        return ::RegSetKeyValueW(HKEY_CURRENT_USER, Widen(key).c_str(), Widen(name).c_str(),
                                 REG_DWORD, &data, sizeof data) == ERROR_SUCCESS;
    }
};

}  // namespace

std::unique_ptr<IUserValueStore> OpenSystemUserValueStore() {
    return std::make_unique<CRegistryValueStore>();
}

}  // namespace kova
