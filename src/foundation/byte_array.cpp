// CByteArray operations and their failure texts.
#include "foundation/byte_array.h"

#include <algorithm>
#include <cstring>

#include "foundation/general_exception.h"

namespace kova {
namespace {

// Detail texts write numbers as signed 32-bit decimals.
std::string Signed(std::uint64_t value) {
    // The value is cut to its low 32 bits and then read as signed, so 4294967295 is written as
    // "-1" and 3000000000 as "-1294967296".
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

CByteArray::CByteArray(const std::uint8_t* bytes, std::uint32_t count)
    : m_bytes(bytes, bytes + count) {}

// Only the live bytes are copied, so the copy starts with m_front 0 whatever other's was, and a
// block that other has handed out is not carried over.
CByteArray::CByteArray(const CByteArray& other)
    : m_bytes(other.Data(), other.Data() + other.GetSize()) {}

CByteArray::CByteArray(CByteArray&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_front(other.m_front) {
    // A moved-from vector has unspecified contents. Clearing it together with m_front keeps
    // m_front <= m_bytes.size(), without which GetSize would underflow.
    other.m_bytes.clear();
    other.m_front = 0;
}

CByteArray& CByteArray::operator=(const CByteArray& other) {
    // A vector must not be assigned from a range inside itself, and self-assignment must also
    // leave a block that is out alone.
    if (this != &other) {
        m_bytes.assign(other.Data(), other.Data() + other.GetSize());
        m_front = 0;
        DropBuffer();
    }
    return *this;
}

CByteArray& CByteArray::operator=(CByteArray&& other) noexcept {
    if (this != &other) {
        DropBuffer();
        m_bytes = std::move(other.m_bytes);
        m_front = other.m_front;
        other.m_bytes.clear();
        other.m_front = 0;
    }
    return *this;
}

CByteArray::~CByteArray() {
    ReleaseBuffer();
}

std::uint8_t CByteArray::GetAt(std::uint32_t index) const {
    const std::uint32_t size = GetSize();
    if (size == 0) {
        ThrowGeneral(UnexpectedResult, "CByteArray::GetAt",
                     "Out of range : index : " + Signed(index) + " : size : " + Signed(0));
    }
    return index < size ? Data()[index] : 0;
}

std::uint8_t CByteArray::GetAtOffset(std::uint32_t index, std::uint32_t offset) const {
    // index + offset may lie past the last 32-bit index; it is past the end all the same
    // and must not wrap round to the first bytes.
    const std::uint64_t at = std::uint64_t{index} + offset;
    // GetSize never exceeds UINT32_MAX, so index UINT32_MAX is past the end of every array: a
    // non-empty one gives 0, an empty one still throws.
    return at > UINT32_MAX ? GetAt(UINT32_MAX) : GetAt(static_cast<std::uint32_t>(at));
}

// Bytes 12 34 (hex) read as 0x3412 with littleEndian set and as 0x1234 without. If only the first
// byte exists, the second counts as 0: a last byte AB gives 0x00AB or 0xAB00.
std::uint16_t CByteArray::GetWordAt(std::uint32_t index, int littleEndian) const {
    const std::uint16_t first = GetAtOffset(index, 0);
    const std::uint16_t second = GetAtOffset(index, 1);
    return littleEndian ? static_cast<std::uint16_t>(second << 8 | first)
                        : static_cast<std::uint16_t>(first << 8 | second);
}

std::uint32_t CByteArray::GetDWordAt(std::uint32_t index, int littleEndian) const {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The most significant byte is fetched first and shifted up by the later ones.
        // Little-endian therefore walks offsets 3, 2, 1, 0, and bytes 01 02 03 04 give 0x04030201.
        const std::uint32_t byte = GetAtOffset(index, littleEndian ? 3 - i : i);
        value = value << 8 | byte;
    }
    return value;
}

void CByteArray::SetWordAt(std::uint32_t index, std::uint16_t value) {
    // Both bytes must already exist, since this never grows the array: with size 2 only index 0
    // passes. The sum is 64-bit so that index 4294967295 does not wrap to 0 and pass.
    if (std::uint64_t{index} + 1 >= GetSize()) {
        ThrowGeneral(PreconditionFailed, "CByteArray::SetWordAt",
                     "index out of range -index=" + Signed(index) + " -size=" + Signed(GetSize()));
    }
    std::uint8_t* bytes = m_bytes.data() + m_front;
    bytes[index] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[index + 1] = static_cast<std::uint8_t>(value >> 8);
}

void CByteArray::AddWord(std::uint16_t value, int flag) {
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    const auto high = static_cast<std::uint8_t>(value >> 8);
    if (flag == 1) {
        Add(low);
        Add(high);
    } else {
        Add(high);
        Add(low);
    }
}

void CByteArray::AddString(const std::string& text) {
    if (text.empty()) {
        return;
    }
    // A text that starts with a NUL adds exactly one zero byte, and whatever follows the NUL is
    // dropped. A NUL further on is copied like any other character.
    if (text[0] == '\0') {
        Add(0);
        return;
    }
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void CByteArray::Append(const CByteArray& other) {
    if (&other == this) {
        // Inserting may reallocate the very storage being read, so appending an array to itself
        // goes through a copy.
        const CByteArray copy(other);
        Append(copy.Data(), copy.GetSize());
        return;
    }
    Append(other.Data(), other.GetSize());
}

void CByteArray::Append(const std::uint8_t* bytes, std::size_t count) {
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void CByteArray::Left(std::uint32_t count, CByteArray& target) const {
    if (count > GetSize()) {
        ThrowGeneral(
            PreconditionFailed, "CByteArray::Left",
            "Out of range : request : " + Signed(count) + " : size : " + Signed(GetSize()));
    }
    target.Append(Data(), count);
}

void CByteArray::Mid(std::uint32_t start, std::uint32_t count, CByteArray& target) const {
    // The sum is taken in 64 bits: start 4294967295 with count 2 would wrap to 1 in 32 bits and
    // pass the check.
    if (std::uint64_t{start} + count > GetSize()) {
        // The function name reads "Left" here too; logs in the field carry that text.
        ThrowGeneral(
            PreconditionFailed, "CByteArray::Left",
            "Out of range : request : " + Signed(count) + " : size : " + Signed(GetSize()));
    }
    if (&target == this) {
        // The piece is copied out before the append because growing this array can move the bytes
        // that Data() points at.
        const CByteArray piece(Data() + start, count);
        target.Append(piece);
        return;
    }
    target.Append(Data() + start, count);
}

int CByteArray::Find(const CByteArray& pattern, std::uint32_t start, std::int64_t end) const {
    const std::uint32_t size = GetSize();
    // A start equal to the size is refused too, even for an empty pattern, so an empty array
    // cannot be searched at all.
    if (size == 0 || start >= size) {
        ThrowGeneral(PreconditionFailed, "CByteArray::Find", "Start greater than size");
    }
    std::uint64_t last = size;
    if (end != kToEnd) {
        if (end < 0 || end > size) {
            ThrowGeneral(PreconditionFailed, "CByteArray::Find", "End greater than size");
        }
        last = static_cast<std::uint64_t>(end);
    }
    if (last < start) {
        ThrowGeneral(PreconditionFailed, "CByteArray::Find", "Start greater than End");
    }
    const std::uint32_t m = pattern.GetSize();
    // last >= start holds by now, so the subtraction cannot wrap. A match must fit wholly before
    // last: with start 2, end 6 and a 3-byte pattern, only positions 2 and 3 can match.
    if (m > size || last - start < m) {
        return -1;
    }
    const std::uint8_t* first = Data() + start;
    const std::uint8_t* limit = Data() + last;
    if (m == 0) {
        return static_cast<int>(start);
    }
    const std::uint8_t* found = std::search(first, limit, pattern.Data(), pattern.Data() + m);
    // The result counts from the start of the contents, not from start. The empty pattern has
    // already returned, so limit can only mean that nothing was found.
    return found == limit ? -1 : static_cast<int>(found - Data());
}

void CByteArray::RemoveFront(std::uint32_t count) {
    if (count > GetSize()) {
        ThrowGeneral(UnexpectedResult, "CByteArray::RemoveFront",
                     "Out of range : amount to remove : " + Signed(count) +
                         " : size : " + Signed(GetSize()));
    }
    // The bytes stay in the vector and merely stop counting as contents; Compact then decides
    // whether their space is worth reclaiming.
    m_front += count;
    Compact();
}

void CByteArray::RemoveAll() {
    m_bytes.clear();
    m_front = 0;
}

void CByteArray::SetSize(std::uint32_t count) {
    Compact();
    // The removed front still occupies m_front bytes, so it is added to the wanted size. Growing
    // fills with zeros, and shrinking cuts bytes off the end.
    m_bytes.resize(m_front + count, 0);
}

std::uint8_t* CByteArray::GetBuffer() {
    // While a block is out, further calls return the same one without copying again, so writes
    // already made to it are kept.
    if (!m_block) {
        m_blockSize = GetSize();
        // At least one byte is allocated, so an empty array also yields a block.
        m_block = std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(m_blockSize, 1));
        // An empty vector may have no storage at all; memcpy must not see its null pointer.
        if (m_blockSize > 0) {
            std::memcpy(m_block.get(), Data(), m_blockSize);
        }
    }
    return m_block.get();
}

void CByteArray::ReleaseBuffer() {
    if (!m_block) {
        return;
    }
    // Contents that grew while the block was out keep their tail beyond the block.
    const std::uint32_t size = GetSize();
    // The contents may also have shrunk since GetBuffer: a block of 8 bytes over 5 remaining ones
    // writes back only 5.
    const std::uint32_t count = std::min(size, m_blockSize);
    if (count > 0) {
        std::memcpy(m_bytes.data() + m_front, m_block.get(), count);
    }
    DropBuffer();
}

void CByteArray::DropBuffer() noexcept {
    m_block.reset();
    m_blockSize = 0;
}

void CByteArray::ToHex(std::string& text, std::uint32_t count) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t n = std::min(count, GetSize());
    text.reserve(text.size() + 2 * n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The high half of each byte comes first, so 0xAF adds "AF". Digits are appended to what
        // text already holds.
        text += kDigits[Data()[i] >> 4];
        text += kDigits[Data()[i] & 0x0F];
    }
}

void CByteArray::ToString(std::uint32_t from, std::uint32_t to, std::string& text) const {
    std::string result;
    if (from < to) {
        result.reserve(to - from);
        for (std::uint32_t i = from; i < to; ++i) {
            // Positions past the end of a non-empty array become NUL characters, so the result has
            // to - from characters.
            result += static_cast<char>(GetAt(i));
        }
    }
    // The old text is replaced only here, so it survives when GetAt throws on an empty array. With
    // from >= to the text ends up empty.
    text.swap(result);
}

bool operator==(const CByteArray& a, const CByteArray& b) {
    return a.GetSize() == b.GetSize() && std::memcmp(a.Data(), b.Data(), a.GetSize()) == 0;
}

void CByteArray::Compact() {
    // Reclaim the removed front once it outweighs the contents: each byte moves at most once
    // per halving, so the cost stays linear in the bytes removed.
    if (m_front == 0) {
        return;
    }
    if (m_front == m_bytes.size()) {
        m_bytes.clear();
        // With 4096 bytes removed, a vector of 8192 is compacted, while one of 10000 waits until
        // 5000 are removed. The lower bound spares small arrays repeated moves.
        m_front = 0;
    } else if (m_front >= 4096 && m_front * 2 >= m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_front));
        m_front = 0;
    }
}

}  // namespace kova
