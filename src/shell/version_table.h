// The program's version strings: a table the build generates in place of a version resource,
// and GetVersionString, which looks a string up in it the way a resource is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kova {

struct CVersionString {
    const char* m_szName;
    const char* m_szValue;
};

// One string block, keyed by language and code page as eight hexadecimal digits ("040904B0").
struct CVersionBlock {
    const char* m_szKey;
    const CVersionString* m_pStrings;
    std::size_t m_nStrings;
};

struct CVersionTable {
    // The raw translation value: language then code page, 16 bits each, low byte first. Only
    // a 4-byte value counts as present.
    const std::uint8_t* m_pTranslation;
    std::size_t m_nTranslation;
    const CVersionBlock* m_pBlocks;
    std::size_t m_nBlocks;
};

// The program's own table.
const CVersionTable& ProgramVersionTable();

// The value of a version string, empty when missing. The first translation entry picks the
// block; without one, the user's default language with code page 04B0.
std::string GetVersionString(const CVersionTable& table, const std::string& name);

// The same for a module: empty for the program itself; other modules carry no table here.
std::string GetVersionString(const std::string& module, const std::string& name);

// The user's default language id (primary language, default sublanguage) from the locale
// variables; US English when they name none that is known.
std::uint16_t UserDefaultLanguageId();

}  // namespace kova
