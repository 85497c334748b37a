// Texts across the automation boundary: COM strings converted from and to the stand-in's own
// narrow texts, which are UTF-8 as everywhere in the client (whose process code page is UTF-8).
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

namespace kova {

BSTR AllocBstr(const std::string& text);
std::string BstrText(BSTR text);

}  // namespace kova
