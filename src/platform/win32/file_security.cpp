// The owner and access checks over the process token, GetSecurityInfo and security descriptors
// written in SDDL.
#include "platform/win32/file_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <string>

#include "platform/win32/unique_handle.h"

namespace kova {
namespace {

constexpr ACCESS_MASK kWritingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                       FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE |
                                       WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct CLocalFreer {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
    return ::IsWellKnownSid(sid, type) != FALSE;
}

// The user, the system and the administrators may write anything of the user's anyway.
bool IsTrustedWriter(PSID sid, PSID user) {
    return ::EqualSid(sid, user) || IsWellKnown(sid, WinLocalSystemSid) ||
           IsWellKnown(sid, WinBuiltinAdministratorsSid) || IsWellKnown(sid, WinCreatorOwnerSid) ||
           IsWellKnown(sid, WinCreatorOwnerRightsSid);
}

}  // namespace

std::vector<BYTE> CurrentUserSid() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return {};
    }
    const CUniqueHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const DWORD length = ::GetLengthSid(sid);
    std::vector<BYTE> copy(length);
    if (!::CopySid(length, copy.data(), sid)) {
        return {};
    }
    return copy;
}

bool OwnedByUser(HANDLE handle) {
    std::vector<BYTE> user = CurrentUserSid();
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user.empty() ||
        ::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, CLocalFreer> held(descriptor);
    return owner != nullptr && ::EqualSid(owner, user.data());
}

bool OthersMayWrite(HANDLE handle) {
    std::vector<BYTE> user = CurrentUserSid();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user.empty() ||
        ::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return true;
    }
    const std::unique_ptr<void, CLocalFreer> held(descriptor);
    if (dacl == nullptr) {
        return true;  // no access list: everyone may do everything
    }
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(dacl, index, &entry)) {
            return true;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // An entry only passed on to new children does not apply to the object itself.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        const PSID sid = reinterpret_cast<PSID>(&allowed->SidStart);
        if ((allowed->Mask & kWritingRights) != 0 && !IsTrustedWriter(sid, user.data())) {
            return true;
        }
    }
    return false;
}

CPrivateSecurity::CPrivateSecurity() {
    std::vector<BYTE> user = CurrentUserSid();
    LPWSTR userText = nullptr;
    if (user.empty() || !::ConvertSidToStringSidW(user.data(), &userText)) {
        return;
    }
    // Protected (P): the folder's entries are not inherited; OICI: children made inside a
    // folder get the same.
    const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + userText + L")(A;OICI;FA;;;SY)";
    ::LocalFree(userText);
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                &m_pDescriptor, nullptr)) {
        m_pDescriptor = nullptr;
        return;
    }
    m_attributes.nLength = sizeof m_attributes;
    m_attributes.lpSecurityDescriptor = m_pDescriptor;
    m_attributes.bInheritHandle = FALSE;
}

CPrivateSecurity::~CPrivateSecurity() {
    if (m_pDescriptor != nullptr) {
        ::LocalFree(m_pDescriptor);
    }
}

PACL CPrivateSecurity::Dacl() const {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (m_pDescriptor == nullptr ||
        !::GetSecurityDescriptorDacl(m_pDescriptor, &present, &dacl, &defaulted) || !present) {
        return nullptr;
    }
    return dacl;
}

bool MakePrivate(HANDLE handle) {
    CPrivateSecurity security;
    PACL dacl = security.Dacl();
    return dacl != nullptr &&
           ::SetSecurityInfo(handle, SE_FILE_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

}  // namespace kova
