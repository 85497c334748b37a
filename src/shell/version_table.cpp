// Looking up version strings in the generated table, by translation as a resource is read.
#include "shell/version_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system_facts.h"

namespace kova {
namespace {

#include "version_table.inc"

// Primary language ids of the languages we expect on agents' desks.
struct LanguageId {
    const char* m_szCode;
    std::uint16_t m_nPrimary;
};
// Each code must be exactly two letters: UserDefaultLanguageId compares two characters and then
// expects a separator or the end in the third.
constexpr LanguageId kLanguages[] = {
    {"de", 0x07}, {"en", 0x09}, {"es", 0x0A}, {"fr", 0x0C}, {"it", 0x10},
    {"ja", 0x11}, {"nl", 0x13}, {"pt", 0x16}, {"sv", 0x1D}, {"zh", 0x04},
};
constexpr std::uint16_t kSublangDefault = 0x01;
constexpr std::uint16_t kUnicodeCodePage = 0x04B0;

// Both comparisons are case-sensitive, so hexadecimal letters in a block's key must be upper case.
// A matching block that lacks the name does not end the search; a later block with the same key
// may still supply it.
std::string Lookup(const CVersionTable& table, const char* key, const std::string& name) {
    for (std::size_t b = 0; b < table.m_nBlocks; ++b) {
        const CVersionBlock& block = table.m_pBlocks[b];
        if (std::strcmp(block.m_szKey, key) != 0) {
            continue;
        }
        for (std::size_t s = 0; s < block.m_nStrings; ++s) {
            if (name == block.m_pStrings[s].m_szName) {
                return block.m_pStrings[s].m_szValue;
            }
        }
    }
    return {};
}

}  // namespace

const CVersionTable& ProgramVersionTable() {
    // sizeof gives the element counts only while the generated names are arrays; pointers would
    // give wrong sizes.
    static const CVersionTable table{kTranslation, sizeof kTranslation, kBlocks,
                                     sizeof kBlocks / sizeof kBlocks[0]};
    return table;
}

// The key is eight digits and a NUL. Translation bytes 09 04 B0 04 are printed in the order 1, 0,
// 3, 2 and give "040904B0".
std::string GetVersionString(const CVersionTable& table, const std::string& name) {
    char key[16];
    if (table.m_pTranslation != nullptr && table.m_nTranslation == 4) {
        const std::uint8_t* t = table.m_pTranslation;
        // Language high byte first, then the code page's.
        std::snprintf(key, sizeof key, "%02X%02X%02X%02X", t[1], t[0], t[3], t[2]);
    } else {
        std::snprintf(key, sizeof key, "%04X%04X", UserDefaultLanguageId(), kUnicodeCodePage);
    }
    return Lookup(table, key, name);
}

std::string GetVersionString(const std::string& module, const std::string& name) {
    if (!module.empty()) {
        return {};
    }
    return GetVersionString(ProgramVersionTable(), name);
}

std::uint16_t UserDefaultLanguageId() {
    const std::string localeName = UserLocaleName();
    const char* locale = localeName.c_str();
    std::uint16_t primary = 0x09;
    if (!localeName.empty()) {
        for (const LanguageId& language : kLanguages) {
            if (std::strncmp(locale, language.m_szCode, 2) == 0 &&
                (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@')) {
                primary = language.m_nPrimary;
                break;
            }
        }
    }
    return static_cast<std::uint16_t>((kSublangDefault << 10) | primary);
}

}  // namespace kova
