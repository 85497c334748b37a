// Starting and seeding the stand-in desktop client.
#include "standin_setup.h"

#include <fstream>

#include "adapters/remedy_standin/remedy_standin_seed.h"
#include "foundation/diagnostic_log.h"

namespace kova {

std::shared_ptr<CRemedyStandin> CreateStandin(RemedyStandinStart standinStart,
                                              const std::string& seedFile,
                                              const std::string& logPlace) {
    std::shared_ptr<CRemedyStandin> standin = CRemedyStandin::Create(standinStart);
    if (!seedFile.empty()) {
        std::ifstream in(seedFile);
        if (!in) {
            AppendLog(logPlace + ": cannot read the stand-in's seed file " + seedFile);
        }
        for (const auto& [form, fields] : ReadStandinSeed(in)) {
            standin->SeedEntry(form, fields);
        }
    }
    standin->SetEntriesFile(StandinEntriesFilePath());
    return standin;
}

}  // namespace kova
