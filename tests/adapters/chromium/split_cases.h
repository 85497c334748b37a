// Byte streams from the browser as they may arrive, read after read, and the messages they hold:
// both the splitter and the transport that feeds it must cut them the same way.
#pragma once

#include <string>
#include <vector>

namespace kova::test {

inline std::string Z(const std::string& text) {
    return text + std::string(1, '\0');
}

struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;  // each arrives in a read of its own
    std::vector<std::string> messages;
};

inline const SplitCase kSplitCases[] = {
    {"OneMessage", {Z("{\"id\":1}")}, {"{\"id\":1}"}},
    {"SplitAcrossReads", {"{\"id\"", ":1}", Z("")}, {"{\"id\":1}"}},
    {"SeveralInOneRead", {Z("a") + Z("b") + Z("c")}, {"a", "b", "c"}},
    {"NulInsideARead", {"a" + Z("") + "b", Z("c")}, {"a", "bc"}},
    {"EmptyMessagesDropped", {Z("") + Z("") + Z("x")}, {"x"}},
    {"LargerThanOneRead", {Z(std::string(200000, 'q'))}, {std::string(200000, 'q')}},
    {"TailWithoutNulWaits", {Z("done") + "unfinished"}, {"done"}},
};

}  // namespace kova::test
