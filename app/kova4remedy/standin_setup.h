// The in-process stand-in for the desktop help-desk client, as both front ends start it: in the
// chosen state, seeded from a file, its saved entries kept in the data folder.
#pragma once

#include <memory>
#include <string>

#include "adapters/remedy_standin/remedy_standin.h"

namespace kova {

// seedFile, when not empty, names entries the stand-in holds from the start (for caller
// lookups); a file that cannot be read is logged.
std::shared_ptr<CRemedyStandin> CreateStandin(RemedyStandinStart standinStart,
                                              const std::string& seedFile,
                                              const std::string& logPlace);

}  // namespace kova
