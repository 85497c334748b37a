// CComApartment: COM initialised apartment-threaded on the thread that holds it, for its life.
// The Windows composition root holds one on the main thread from before the first pop until
// the message loop has ended.
#pragma once

#include <windows.h>

namespace kova {

class CComApartment {
  public:
    CComApartment();
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;
    ~CComApartment();

    // S_OK, or S_FALSE when the thread already was in this apartment; a failure code (the
    // thread is in another apartment) leaves nothing to undo.
    HRESULT Code() const { return m_code; }

  private:
    HRESULT m_code;
};

}  // namespace kova
