// Texts across the automation boundary: COM strings converted from and to narrow texts with
// the system's ANSI code page, as the automation's clients convert theirs.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

namespace kova {

BSTR AllocBstr(const std::string& text);
std::string BstrText(BSTR text);

}  // namespace kova
