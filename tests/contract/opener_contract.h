// What every opener promises: each target is handed to the desktop as given, in order, and a
// missing one is the opener's to report, never the caller's failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/opener.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   IOpener& Opener();
//   // What the desktop was asked to open, in order.
//   std::vector<std::string> OpenedShown();
template <class H>
class OpenerContract : public ::testing::Test {
  protected:
    H m_h;
};

TYPED_TEST_SUITE_P(OpenerContract);

TYPED_TEST_P(OpenerContract, HandsEachTargetOnAsGiven) {
    const std::vector<std::string> targets = {
        "/tmp/kova-contract-missing/Kova4Remedy.html",  // missing: the opener reports it
        "https://help.example/kova?page=about&lang=en",
        "/home/agent/.local/share/Tarn/log file.txt",
    };
    for (const std::string& target : targets) {
        this->m_h.Opener().Open(target);
    }
    EXPECT_EQ(this->m_h.OpenedShown(), targets);
}

REGISTER_TYPED_TEST_SUITE_P(OpenerContract, HandsEachTargetOnAsGiven);

}  // namespace kova::contract
