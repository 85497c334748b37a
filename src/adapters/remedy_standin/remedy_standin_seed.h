// Entries to seed the desktop-client stand-in with, read from a text file of the same shape as
// the stand-in's own entries file: "[<form>]" or "[<form> <entry id>]" opens an entry (the id
// is not kept: seeded entries are numbered afresh), "field=value" lines follow, "#" lines and
// blank lines are skipped.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/remedy_standin/remedy_standin_entries.h"

namespace kova {

using StandinSeed = std::vector<std::pair<std::string, StandinFields>>;  // form, its fields

StandinSeed ReadStandinSeed(std::istream& in);

}  // namespace kova
