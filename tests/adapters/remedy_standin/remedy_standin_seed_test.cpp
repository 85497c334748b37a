// Seed files for the desktop-client stand-in: forms with or without entry ids, fields, and
// lines that are not entries.
#include "adapters/remedy_standin/remedy_standin_seed.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kova {
namespace {

TEST(RemedyStandinSeedTest, ReadsEntriesAsTheEntriesFileWritesThem) {
    std::istringstream in(
        "# Entries saved in the Remedy User stand-in\n"
        "[HPD:Case Log 000000000000007]\n"
        "1=000000000000007\n"
        "536870915=5550101\n"
        "536870920=ticket=INC1\r\n"
        "\n"
        "[Contact]\n"
        "name=Ann\n"
        "no equals sign\n"
        "=no field\n"
        "[HPD:Case Log 12]\n");
    const StandinSeed seed = ReadStandinSeed(in);
    ASSERT_EQ(seed.size(), 3u);
    EXPECT_EQ(seed[0].first, "HPD:Case Log");
    EXPECT_EQ(seed[0].second,
              (StandinFields{{"536870915", "5550101"}, {"536870920", "ticket=INC1"}}));
    EXPECT_EQ(seed[1].first, "Contact");
    EXPECT_EQ(seed[1].second, (StandinFields{{"name", "Ann"}}));
    EXPECT_EQ(seed[2].first, "HPD:Case Log 12");  // not an entry id of the desktop client's shape
    EXPECT_TRUE(seed[2].second.empty());
}

TEST(RemedyStandinSeedTest, FieldsBeforeAnyFormAreIgnored) {
    std::istringstream in("536870915=5550101\n[]\nx=y\n");
    EXPECT_TRUE(ReadStandinSeed(in).empty());
}

}  // namespace
}  // namespace kova
