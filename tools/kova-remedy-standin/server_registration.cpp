#include "server_registration.h"

#include <array>
#include <cwchar>

#include "automation_objects.h"

namespace kova {

const CLSID kStandinClassId = {
    0x616A0031, 0xDA12, 0x4915, {0x82, 0x94, 0xCC, 0xB1, 0x1C, 0x45, 0x4F, 0x65}};

namespace {

constexpr const wchar_t* kClasses = L"Software\\Classes\\";
constexpr const wchar_t* kProgId = L"Remedy.User";
constexpr const wchar_t* kDescription = L"Kova Remedy User stand-in";
// The system's marshaller for automation interfaces.
constexpr const wchar_t* kDispatchProxy = L"{00020420-0000-0000-C000-000000000046}";

std::wstring GuidText(const GUID& guid) {
    std::array<wchar_t, 40> text{};
    ::StringFromGUID2(guid, text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::wstring ClassKey() {
    return std::wstring(kClasses) + L"CLSID\\" + GuidText(kStandinClassId);
}

std::wstring InterfaceKey(const IID& iid) {
    return std::wstring(kClasses) + L"Interface\\" + GuidText(iid);
}

const std::array<const IID*, 5> kInterfaces{&kApplicationInterface, &kFormInterface,
                                            &kFieldInterface, &kQueryResultListInterface,
                                            &kQueryResultEntryInterface};

bool SetDefault(HKEY root, const std::wstring& key, const std::wstring& value, std::string& error) {
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        ::RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, value.c_str(), bytes);
    if (status != ERROR_SUCCESS) {
        error = "cannot write the registry key " + std::string(key.begin(), key.end()) +
                " (error " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

bool DeleteTree(HKEY root, const std::wstring& key, std::string& error) {
    const LSTATUS status = ::RegDeleteTreeW(root, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        error = "cannot remove the registry key " + std::string(key.begin(), key.end()) +
                " (error " + std::to_string(status) + ")";
        return false;
    }
    // RegDeleteTreeW leaves the key itself.
    ::RegDeleteKeyW(root, key.c_str());
    return true;
}

// The merged classes (HKEY_CLASSES_ROOT) name our class for the identifier.
bool SystemSeesRegistration() {
    wchar_t value[64] = {};
    DWORD bytes = sizeof(value);
    return ::RegGetValueW(HKEY_CLASSES_ROOT, L"Remedy.User\\CLSID", nullptr, RRF_RT_REG_SZ, nullptr,
                          value, &bytes) == ERROR_SUCCESS &&
           GuidText(kStandinClassId) == value;
}

// The merged classes start our class with this command line (a registration made again with
// other options must reach the machine's copy too, where the system reads only that).
bool SystemStartsServerWith(const std::wstring& commandLine) {
    std::wstring value(1024, L'\0');
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (!SystemSeesRegistration() ||
        ::RegGetValueW(HKEY_CLASSES_ROOT,
                       (ClassKey().substr(std::wcslen(kClasses)) + L"\\LocalServer32").c_str(),
                       nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
        return false;
    }
    value.resize(std::wcslen(value.c_str()));
    return value == commandLine;
}

bool RegisterUnder(HKEY root, const std::wstring& commandLine, std::string& error) {
    const std::wstring progId = std::wstring(kClasses) + kProgId;
    const std::wstring classKey = ClassKey();
    if (!SetDefault(root, progId, kDescription, error) ||
        !SetDefault(root, progId + L"\\CLSID", GuidText(kStandinClassId), error) ||
        !SetDefault(root, classKey, kDescription, error) ||
        !SetDefault(root, classKey + L"\\LocalServer32", commandLine, error) ||
        !SetDefault(root, classKey + L"\\ProgID", kProgId, error)) {
        return false;
    }
    for (const IID* iid : kInterfaces) {
        const std::wstring key = InterfaceKey(*iid);
        if (!SetDefault(root, key, kDescription, error) ||
            !SetDefault(root, key + L"\\ProxyStubClsid32", kDispatchProxy, error)) {
            return false;
        }
    }
    return true;
}

bool UnregisterUnder(HKEY root, std::string& error) {
    bool removed = DeleteTree(root, std::wstring(kClasses) + kProgId, error);
    removed = DeleteTree(root, ClassKey(), error) && removed;
    for (const IID* iid : kInterfaces) {
        removed = DeleteTree(root, InterfaceKey(*iid), error) && removed;
    }
    return removed;
}

}  // namespace

// A system whose COM reads only the machine's classes (Wine 8 does) gets the same entries there.
bool RegisterServer(const std::wstring& commandLine, std::string& error) {
    if (!RegisterUnder(HKEY_CURRENT_USER, commandLine, error)) {
        return false;
    }
    return SystemStartsServerWith(commandLine) ||
           RegisterUnder(HKEY_LOCAL_MACHINE, commandLine, error);
}

bool UnregisterServer(std::string& error) {
    const bool user = UnregisterUnder(HKEY_CURRENT_USER, error);
    // Ours only: a machine-wide registration of another server is left alone.
    if (!SystemSeesRegistration()) {
        return user;
    }
    return UnregisterUnder(HKEY_LOCAL_MACHINE, error) && user;
}

}  // namespace kova
