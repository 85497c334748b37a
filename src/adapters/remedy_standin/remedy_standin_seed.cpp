// Reading the stand-in's seed entries.
#include "adapters/remedy_standin/remedy_standin_seed.h"

#include "foundation/ascii_text.h"

#include <cctype>

namespace kova {
namespace {

// Seed files may end their lines with CR LF.
std::string TrimmedSpace(std::string_view text) {
    return std::string(Trimmed(text, kAsciiSpace));
}

// "<form> <15 digits>" names the form; a plain "<form>" too.
std::string FormOf(const std::string& header) {
    const std::size_t space = header.rfind(' ');
    if (space != std::string::npos && header.size() - space - 1 == 15) {
        bool digits = true;
        for (std::size_t i = space + 1; i < header.size(); ++i) {
            digits = digits && std::isdigit(static_cast<unsigned char>(header[i]));
        }
        if (digits) {
            return TrimmedSpace(header.substr(0, space));
        }
    }
    return TrimmedSpace(header);
}

}  // namespace

StandinSeed ReadStandinSeed(std::istream& in) {
    StandinSeed seed;
    for (std::string line; std::getline(in, line);) {
        line = TrimmedSpace(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::string form = FormOf(line.substr(1, line.size() - 2));
            if (!form.empty()) {
                seed.emplace_back(form, StandinFields{});
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (seed.empty() || equals == std::string::npos || equals == 0) {
            continue;
        }
        const std::string field = TrimmedSpace(line.substr(0, equals));
        if (field != "1") {  // field 1 holds the entry id the stand-in gives
            seed.back().second[field] = line.substr(equals + 1);
        }
    }
    return seed;
}

}  // namespace kova
