// Who owns a file or folder, who else may write it, and the security that keeps a new one the
// user's alone: the Windows side of the owner and mode checks.
#pragma once

#include <windows.h>

#include <vector>

namespace kova {

// The running user's SID from the process token; empty when the token cannot be read.
std::vector<BYTE> CurrentUserSid();

// Whether the running user owns the object behind handle (opened with READ_CONTROL).
bool OwnedByUser(HANDLE handle);

// Whether anyone but the user, the system and the administrators may write, delete or re-own
// the object behind handle (opened with READ_CONTROL); true when that cannot be told.
bool OthersMayWrite(HANDLE handle);

// Gives the object behind handle (opened with WRITE_DAC) the private access below, no longer
// inherited from its folder.
bool MakePrivate(HANDLE handle);

// Security attributes for a new file, folder or mutex: full access for the user and the
// system only, not inherited from the folder.
class CPrivateSecurity {
  public:
    CPrivateSecurity();
    ~CPrivateSecurity();
    CPrivateSecurity(const CPrivateSecurity&) = delete;
    CPrivateSecurity& operator=(const CPrivateSecurity&) = delete;

    // nullptr (the folder's inherited access) when the descriptor could not be made.
    SECURITY_ATTRIBUTES* Attributes() { return m_pDescriptor != nullptr ? &m_attributes : nullptr; }
    PACL Dacl() const;

  private:
    PSECURITY_DESCRIPTOR m_pDescriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

}  // namespace kova
