// CBasicFile: a named, existing file opened for reading whole into a CByteArray.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/byte_array.h"
#include "platform/open_file.h"

namespace kova {

class CBasicFile {
  public:
    enum State : int { Closed = 0, OpenRead = 1, OpenReadWrite = 2 };

    explicit CBasicFile(std::string name);
    CBasicFile(const CBasicFile&) = delete;
    CBasicFile& operator=(const CBasicFile&) = delete;
    // Closes the file; never throws.
    virtual ~CBasicFile();

    // mode 1 opens for reading and writing, any other mode for reading only. The file must
    // exist and is never created; links are not followed. shareFlag only documents the
    // caller's intent.
    void Open(int mode, int shareFlag);
    // Size of the named file as a plain file (CFileManager), 0 when it is not one.
    virtual std::uint32_t GetSize();
    // Reads GetSize() bytes from the start into target, replacing its contents.
    void Load(CByteArray& target);
    // Reads count bytes from the current position into target, replacing its contents.
    void Read(CByteArray& target, std::uint32_t count);
    // method 0 from the start, 1 from the current position, 2 from the end.
    void Move(std::int32_t distance, int method);
    void Close();

    int GetState() const { return m_nState; }
    const std::string& GetName() const { return m_strName; }

  private:
    std::string m_strName;
    COpenFile m_file;
    int m_nState = Closed;
};

}  // namespace kova
