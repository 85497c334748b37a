// Fuzzes the stand-in desktop client's seed file: any bytes read as a seed give forms and
// field ids that are trimmed and not empty, never field "1" (the stand-in numbers entries
// itself), and values of one line. Seeded into the stand-in's entries and written out as its
// entries file, the entries read back as the same seed (per form, in order) wherever the
// entries file writes a value as it is (no backslash or carriage return in it).
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/remedy_standin/remedy_standin_entries.h"
#include "adapters/remedy_standin/remedy_standin_seed.h"
#include "harness/fuzz_check.h"

namespace {

using kova::fuzz::Check;

bool Trimmed(const std::string& text) {
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text.front())) &&
           !std::isspace(static_cast<unsigned char>(text.back()));
}

bool WrittenAsItIs(const std::string& text) {
    return text.find_first_of("\\\r") == std::string::npos;
}

// The seed's entries of each form, in order: what the entries file keeps of them. The entries
// are pointed at, not copied: copying them cost more than the seed's reading.
using FormEntries = std::map<std::string_view, std::vector<const kova::StandinFields*>>;
FormEntries ByForm(const kova::StandinSeed& seed) {
    FormEntries forms;
    for (const auto& [form, fields] : seed) {
        forms[form].push_back(&fields);
    }
    return forms;
}

bool SameByForm(const kova::StandinSeed& left, const kova::StandinSeed& right) {
    const FormEntries a = ByForm(left);
    const FormEntries b = ByForm(right);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first &&
               std::equal(x.second.begin(), x.second.end(), y.second.begin(), y.second.end(),
                          [](const auto* f, const auto* g) { return *f == *g; });
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const kova::StandinSeed seed = kova::ReadStandinSeed(in);

    bool plain = true;
    kova::CStandinEntries entries;
    for (const auto& [form, fields] : seed) {
        Check(Trimmed(form) && form.find('\n') == std::string::npos);
        for (const auto& [field, value] : fields) {
            Check(Trimmed(field) && field != "1");
            Check(field.find_first_of("=\n") == std::string::npos);
            Check(value.find('\n') == std::string::npos);
            plain = plain && WrittenAsItIs(field) && WrittenAsItIs(value);
        }
        plain = plain && WrittenAsItIs(form);
        entries.Add(form, fields);
    }
    if (!plain) {
        return 0;
    }

    std::istringstream written(entries.Describe());
    Check(SameByForm(kova::ReadStandinSeed(written), seed));
    return 0;
}
