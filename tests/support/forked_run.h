// Work run in a forked child of the test with its standard output and error captured: for
// code that ends the process, ignores signals or holds a lock that must be seen from another
// process.
#pragma once

#include <functional>
#include <string>

namespace kova::test {

// What the child left behind.
struct ChildRun {
    int m_nExitCode = -1;  // -1 when it did not exit normally
    std::string m_strOut;
    std::string m_strErr;
};

// Runs work in a forked child; its return value is the child's exit status. For small outputs:
// the child is waited for after its pipes are read to their ends.
ChildRun RunInChild(const std::function<int()>& work);

}  // namespace kova::test
