// CByteArray: the growable byte sequence every wire frame is built and parsed in, with byte,
// 16-bit and 32-bit access in either byte order, cutting, searching and a writable raw block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kova {

class CByteArray {
  public:
    // Find's end argument meaning "to the end of the array".
    static constexpr std::int64_t kToEnd = -1;

    CByteArray() = default;
    CByteArray(const std::uint8_t* bytes, std::uint32_t count);
    CByteArray(const CByteArray& other);
    CByteArray(CByteArray&& other) noexcept;
    CByteArray& operator=(const CByteArray& other);
    CByteArray& operator=(CByteArray&& other) noexcept;
    virtual ~CByteArray();

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_bytes.size() - m_front); }

    // Past the end of a non-empty array every index reads as 0; an empty array throws.
    std::uint8_t GetAt(std::uint32_t index) const;
    std::uint16_t GetWordAt(std::uint32_t index, int littleEndian) const;
    std::uint32_t GetDWordAt(std::uint32_t index, int littleEndian) const;
    // Low byte at index, high byte at index + 1.
    void SetWordAt(std::uint32_t index, std::uint16_t value);

    void Add(std::uint8_t byte) { m_bytes.push_back(byte); }
    // flag 1: low byte first; anything else: high byte first.
    void AddWord(std::uint16_t value, int flag);
    void AddString(const std::string& text);
    void Append(const CByteArray& other);
    void Append(const std::uint8_t* bytes, std::size_t count);

    // Both append to the target without clearing it.
    void Left(std::uint32_t count, CByteArray& target) const;
    void Mid(std::uint32_t start, std::uint32_t count, CByteArray& target) const;

    // First position in [start, end) where pattern starts, or -1.
    int Find(const CByteArray& pattern, std::uint32_t start, std::int64_t end = kToEnd) const;

    void RemoveFront(std::uint32_t count);
    void RemoveAll();
    void SetSize(std::uint32_t count);

    // A separate copy of the contents, writable, folded back by ReleaseBuffer. Assigning to
    // the array frees a block that is out unreleased: it belonged to the old contents.
    std::uint8_t* GetBuffer();
    void ReleaseBuffer();

    void ToHex(std::string& text, std::uint32_t count) const;
    void ToString(std::uint32_t from, std::uint32_t to, std::string& text) const;

    // Read-only view of the contents (GetSize bytes); valid until the next change.
    const std::uint8_t* Data() const { return m_bytes.data() + m_front; }

    friend bool operator==(const CByteArray& a, const CByteArray& b);

  private:
    // GetAt(index + offset), where an index beyond the 32-bit range reads past the end.
    std::uint8_t GetAtOffset(std::uint32_t index, std::uint32_t offset) const;
    void DropBuffer() noexcept;
    void Compact();

    // Contents are m_bytes[m_front..]: removing from the front only moves m_front, so cutting
    // a stream into pieces costs time linear in its length.
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_front = 0;
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint32_t m_blockSize = 0;
};

}  // namespace kova
