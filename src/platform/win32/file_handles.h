// Opening files by name without following reparse points, and telling a plain file from the
// rest; shared by the reading, appending and judging of files.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/unique_handle.h"

namespace kova {

// path opened with the given rights, every sharing mode (so that others may read, write,
// rename and delete it meanwhile), and a reparse point opened as itself, never followed.
CUniqueHandle OpenUnfollowed(const std::string& path, DWORD access, DWORD disposition,
                             DWORD flags = 0, SECURITY_ATTRIBUTES* security = nullptr);

// Whether handle is a file on a disk that is neither a folder nor a reparse point.
bool IsPlainFile(HANDLE handle);

// Where a name is not there: the file, or a folder on the way.
bool IsMissingError(DWORD error);

// The folder part of path, "." when it has none; either slash separates.
std::string FolderOf(const std::string& path);

}  // namespace kova
