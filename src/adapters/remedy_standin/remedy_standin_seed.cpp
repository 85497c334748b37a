// Reading the stand-in's seed entries.
#include "adapters/remedy_standin/remedy_standin_seed.h"

#include <cctype>

namespace kova {
namespace {

// Turns seed text into a list of forms with their fields, one line at a time. A header line adds
// an entry at the end of the list, and the field lines after it fill that last entry. Trimmed
// strips white space at both ends. Lines that fit no known shape are dropped without an error.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}

// "<form> <15 digits>" names the form; a plain "<form>" too.
std::string FormOf(const std::string& header) {
    // Searching from the end lets form names contain spaces: "My Form 000000000000001" gives "My
    // Form".
    const std::size_t space = header.rfind(' ');
    if (space != std::string::npos && header.size() - space - 1 == 15) {
        bool digits = true;
        for (std::size_t i = space + 1; i < header.size(); ++i) {
            // The cast matters because isdigit is undefined for negative char values.
            digits = digits && std::isdigit(static_cast<unsigned char>(header[i]));
        }
        if (digits) {
            return Trimmed(header.substr(0, space));
        }
    }
    return Trimmed(header);
}

}  // namespace

StandinSeed ReadStandinSeed(std::istream& in) {
    StandinSeed seed;
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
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
        // Fields before the first header have no entry to go to, and back() on an empty list would
        // be undefined. A line starting with "=" names no field.
        if (seed.empty() || equals == std::string::npos || equals == 0) {
            continue;
        }
        const std::string field = Trimmed(line.substr(0, equals));
        if (field != "1") {  // field 1 holds the entry id the stand-in gives
            // Only the first "=" divides, so "8=a=b" stores "a=b" in field 8. A repeated field
            // keeps its last value.
            seed.back().second[field] = line.substr(equals + 1);
        }
    }
    return seed;
}

}  // namespace kova
