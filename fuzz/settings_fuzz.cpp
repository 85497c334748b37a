// Arbitrary bytes as the settings file's text, read and written in memory as the settings file
// reader and writer do (the file around it is left to the unit tests): every key of the table
// reads without a crash as one line's trimmed text, one write reads back, writing it again
// changes nothing, and no other value changes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ini_file.h"
#include "foundation/profile_text.h"
#include "harness/fuzz_check.h"

namespace {

using kova::fuzz::Check;

struct Key {
    std::string_view section;
    std::string_view key;
};

// The table's keys and a few that differ only in case or sit in no section of ours.
constexpr Key kKeys[] = {{"Connection", "Server"},
                         {"Connection", "Port"},
                         {"Logging", "Level"},
                         {"Extn", "ClientType"},
                         {"Extn", "poptype"},
                         {"Extn", "Device"},
                         {"EXTN", "DEVICE"},
                         {"", ""},
                         {"a", "b"},
                         {"Software\\Tarn\\Tarnpop", "DialPlacement"}};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool SameKey(const Key& a, const Key& b) {
    return SameAscii(a.section, b.section) && SameAscii(a.key, b.key);
}

std::vector<std::optional<std::string>> ReadAll(std::string_view text) {
    std::vector<std::optional<std::string>> values;
    for (const Key& key : kKeys) {
        std::optional<std::string> value = kova::FindProfileValue(text, key.section, key.key);
        if (value) {
            // A value is the rest of one line, cut at a NUL.
            Check(value->find_first_of(std::string_view("\n\0", 2)) == std::string::npos);
            (void)kova::ParseLeadingInt(*value);
        }
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::optional<std::string>> before = ReadAll(text);

    // A key of the table and a value that survives the reader's trimming.
    const std::size_t which = size == 0 ? 0 : data[0] % kKeyCount;
    const Key& target = kKeys[which];
    std::string value = "v";
    for (std::size_t i = 1; i < size && value.size() < 16; ++i) {
        const char c = static_cast<char>(data[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            value += c;
        }
    }
    const std::string written = kova::SetProfileValue(text, target.section, target.key, value);
    Check(kova::FindProfileValue(written, target.section, target.key) == value);
    Check(kova::SetProfileValue(written, target.section, target.key, value) == written);

    // Every other value reads as before.
    const std::vector<std::optional<std::string>> after = ReadAll(written);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Check(SameKey(kKeys[i], target) || before[i] == after[i]);
    }
    return 0;
}
