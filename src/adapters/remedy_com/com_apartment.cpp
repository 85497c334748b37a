// Every successful initialisation, S_FALSE too, is matched by one uninitialisation.
#include "adapters/remedy_com/com_apartment.h"

#include <windows.h>

#include <ole2.h>

namespace kova {

CComApartment::CComApartment()
    : m_code(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}

CComApartment::~CComApartment() {
    if (SUCCEEDED(m_code)) {
        ::CoUninitialize();
    }
}

}  // namespace kova
