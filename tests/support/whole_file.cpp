// Whole-file helpers for tests.
#include "support/temp_environment.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kova::test {

// Reads and writes files byte for byte, without newline translation; a file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    // The stream creates only the file itself, so missing parent folders are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace kova::test
