// CFileManager: whether a name is a plain file and how large it is, never following links.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

class CFileManager {
  public:
    // True only for a regular file that is neither hidden (a name starting with ".") nor a
    // symbolic link. A missing file or folder is false; any other failure throws.
    bool DoesFileExist(const std::string& name) const;

    // The low 32 bits of the file's size; size receives the whole size. Throws on failure.
    std::uint32_t GetFileSize(const std::string& name, std::uint64_t& size) const;
    std::uint32_t GetFileSize(const std::string& name) const;
};

}  // namespace kova
