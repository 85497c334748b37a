// CByteArray: byte order, cutting, searching, the raw block and the failure texts.
#include "foundation/byte_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/general_exception.h"

namespace kova {
namespace {

// Checks CByteArray by building short arrays with Bytes and comparing their contents as hex text
// through Hex. The cases cover reading and writing words in both byte orders, cutting and
// searching, and the raw block that GetBuffer hands out and ReleaseBuffer folds back. Many cases
// sit at the edges: an empty array, the end of the data, and indexes near the top of 32 bits where
// an addition would wrap to the start. Failed calls are compared by their whole text, and several
// are followed by a check that the contents did not change.
CByteArray Bytes(std::vector<std::uint8_t> bytes) {
    return CByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// ToHex appends two upper-case digits for each byte, so it is given a new string here.
std::string Hex(const CByteArray& array) {
    std::string text;
    array.ToHex(text, array.GetSize());
    return text;
}

TEST(ByteArrayTest, ReadsPastTheEndAsZeroButThrowsWhenEmpty) {
    const CByteArray three = Bytes({1, 2, 3});
    EXPECT_EQ(three.GetAt(5), 0);
    EXPECT_EQ(three.GetAt(0xFFFFFFFFu), 0);
    // Index 2 holds the low byte 3 and index 3 is past the end, so the word is 0x0003.
    EXPECT_EQ(three.GetWordAt(2, 1), 3);  // the missing high byte reads as 0

    try {
        // An empty array throws even for index 0, while an array with contents answers 0 beyond
        // its end.
        CByteArray().GetAt(0);
        FAIL() << "no exception";
    } catch (const CGeneralException& e) {
        EXPECT_EQ(e.m_nCategory, UnexpectedResult);
        EXPECT_EQ(e.GetText(),
                  "Unexpected result : -CByteArray::GetAt-Out of range : index : 0 : size : 0");
    }
}

TEST(ByteArrayTest, ReadsWordsAndDoubleWordsInEitherOrder) {
    // With 1 the first byte is the low one, so 34 12 reads as 0x1234; with 0 the first byte is the
    // high one and the same bytes read as 0x3412.
    EXPECT_EQ(Bytes({0x34, 0x12}).GetWordAt(0, 1), 0x1234);
    EXPECT_EQ(Bytes({0x34, 0x12}).GetWordAt(0, 0), 0x3412);
    EXPECT_EQ(Bytes({0x78, 0x56, 0x34, 0x12}).GetDWordAt(0, 1), 0x12345678u);
    EXPECT_EQ(Bytes({0x12, 0x34, 0x56, 0x78}).GetDWordAt(0, 0), 0x12345678u);
    EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF, 0xFF}).GetDWordAt(0, 1), 0xFFFFFFFFu);
}

TEST(ByteArrayTest, WordsAtTheTopIndexesReadZeroInsteadOfWrappingToTheStart) {
    const CByteArray data = Bytes({0x11, 0x22, 0x33, 0x44});
    // Adding 1 to 0xFFFFFFFF in 32 bits gives 0, so a word read there could pick up 0x11 from the
    // start. A double word reaches three bytes further and would wrap from 0xFFFFFFFD on;
    // 0xFFFFFFFC is the last index that does not. At index 3 the byte 0x44 is low or high
    // according to the order, with zeros for the rest.
    const struct {
        std::uint32_t index;
        int littleEndian;
        std::uint32_t word;
        std::uint32_t dword;
    } cases[] = {
        {0xFFFFFFFFu, 1, 0, 0},
        {0xFFFFFFFFu, 0, 0, 0},
        {0xFFFFFFFEu, 1, 0, 0},
        {0xFFFFFFFDu, 0, 0, 0},
        {0xFFFFFFFCu, 1, 0, 0},
        // Still the ordinary tail: the last byte and zeros.
        {3, 1, 0x44, 0x44},
        {3, 0, 0x4400, 0x44000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.GetWordAt(c.index, c.littleEndian), c.word) << c.index;
        EXPECT_EQ(data.GetDWordAt(c.index, c.littleEndian), c.dword) << c.index;
    }
}

TEST(ByteArrayTest, BuildsWordsAndStrings) {
    struct Case {
        std::function<void(CByteArray&)> build;
        const char* hex;
    };
    // Of the order values tried, just 1 stores the low byte first; 0 and 2 store the high byte
    // first. An empty string adds nothing, and one that begins with a zero byte adds that single
    // byte and not the "ab" behind it. The text "201" goes in as its character codes.
    const Case cases[] = {
        {[](CByteArray& a) { a.AddWord(0xA5A5, 1); }, "A5A5"},
        {[](CByteArray& a) { a.AddWord(0x0102, 1); }, "0201"},
        {[](CByteArray& a) { a.AddWord(0x0102, 2); }, "0102"},
        {[](CByteArray& a) { a.AddWord(0x0102, 0); }, "0102"},
        {[](CByteArray& a) { a.AddString(""); }, ""},
        {[](CByteArray& a) { a.AddString(std::string("\0ab", 3)); }, "00"},
        {[](CByteArray& a) { a.AddString("201"); }, "323031"},
        {[](CByteArray& a) {
             a.Add(7);
             a.Append(Bytes({8, 9}));
         },
         "070809"},
    };
    for (const Case& c : cases) {
        CByteArray array;
        c.build(array);
        EXPECT_EQ(Hex(array), c.hex);
    }
}

TEST(ByteArrayTest, SetWordAtStoresLowByteFirstAndChecksWithoutWrapping) {
    CByteArray four = Bytes({0, 0, 0, 0});
    // There is no order argument: 0x0304 is stored as 04 at index 2 and 03 at index 3.
    four.SetWordAt(2, 0x0304);
    EXPECT_EQ(Hex(four), "00000403");

    // Index 3 exists, but the second byte would land at 4, past the end. For 0xFFFFFFFF, index
    // plus 2 wraps to 1 and would pass a plain sum check. The text prints the index as a signed
    // number, hence -1.
    const struct {
        std::uint32_t index;
        const char* detail;
    } failures[] = {
        {3, "index out of range -index=3 -size=4"},
        {0xFFFFFFFFu, "index out of range -index=-1 -size=4"},
    };
    for (const auto& f : failures) {
        try {
            four.SetWordAt(f.index, 0xFFFF);
            ADD_FAILURE() << "no exception for " << f.index;
        } catch (const CGeneralException& e) {
            EXPECT_EQ(e.GetText(),
                      std::string("Precondition failed : -CByteArray::SetWordAt-") + f.detail);
        }
    }
    EXPECT_EQ(Hex(four), "00000403");
}

TEST(ByteArrayTest, LeftAndMidAppendToTheTargetOrThrowUnchanged) {
    const CByteArray source = Bytes({1, 2, 3});
    CByteArray target = Bytes({9});
    source.Left(0, target);
    CByteArray().Left(0, target);
    source.Left(2, target);
    source.Mid(1, 2, target);
    // The 9 stays in front, Left(2) adds 01 02 and Mid(1, 2) adds 02 03. The two calls for 0 bytes
    // add nothing, and the one on an empty array does not throw.
    EXPECT_EQ(Hex(target), "0901020203");

    // Mid reports its range failures under Left's name, with the requested count and the whole
    // size but no start. Start 0xFFFFFFFF plus 2 would wrap to 1 and seem to fit. The request is
    // printed signed, so 2147483648 comes out negative.
    const struct {
        std::function<void()> call;
        const char* text;
    } failures[] = {
        {[&] { source.Left(4, target); },
         "Precondition failed : -CByteArray::Left-Out of range : request : 4 : size : 3"},
        {[&] { source.Mid(2, 2, target); },
         "Precondition failed : -CByteArray::Left-Out of range : request : 2 : size : 3"},
        {[&] { source.Mid(0xFFFFFFFFu, 2, target); },
         "Precondition failed : -CByteArray::Left-Out of range : request : 2 : size : 3"},
        {[&] { source.Left(2147483648u, target); },
         "Precondition failed : -CByteArray::Left-Out of range : request : -2147483648 : size : 3"},
    };
    // The range is checked before anything is appended, as the target below is the same after all
    // four failures.
    for (const auto& f : failures) {
        try {
            f.call();
            ADD_FAILURE() << "no exception for " << f.text;
        } catch (const CGeneralException& e) {
            EXPECT_EQ(e.GetText(), f.text);
        }
    }
    EXPECT_EQ(Hex(target), "0901020203");
}

TEST(ByteArrayTest, FindHonoursStartAndEnd) {
    const CByteArray data = Bytes({0x00, 0xA5, 0x01, 0xA5, 0xA5});
    const CByteArray marker = Bytes({0xA5});
    const CByteArray pair = Bytes({0xA5, 0xA5});
    // The end position is exclusive and the whole match must lie before it: the pair at 3 covers 3
    // and 4, so it is found without an end but not with end 4.
    EXPECT_EQ(data.Find(marker, 0), 1);
    EXPECT_EQ(data.Find(marker, 0, 1), -1);  // looks at position 0 only
    EXPECT_EQ(data.Find(marker, 1, 2), 1);
    EXPECT_EQ(data.Find(marker, 2), 3);
    EXPECT_EQ(data.Find(pair, 0), 3);
    EXPECT_EQ(data.Find(pair, 0, 4), -1);  // the pair would end past the end position
    // An empty pattern matches at the start position itself.
    EXPECT_EQ(data.Find(CByteArray(), 2), 2);
    EXPECT_EQ(Bytes({1}).Find(pair, 0), -1);

    // A start equal to the size is refused too: 5 of 5, and 0 of an empty array. A null array
    // pointer selects the empty one in the loop.
    const struct {
        const CByteArray* array;
        std::uint32_t start;
        std::int64_t end;
        const char* detail;
    } failures[] = {
        {nullptr, 0, -1, "Start greater than size"},
        {&data, 5, -1, "Start greater than size"},
        {&data, 0, 6, "End greater than size"},
        {&data, 3, 2, "Start greater than End"},
    };
    const CByteArray empty;
    for (const auto& f : failures) {
        try {
            (f.array ? *f.array : empty).Find(marker, f.start, f.end);
            ADD_FAILURE() << "no exception for " << f.detail;
        } catch (const CGeneralException& e) {
            EXPECT_EQ(e.GetText(),
                      std::string("Precondition failed : -CByteArray::Find-") + f.detail);
        }
    }
}

TEST(ByteArrayTest, RemoveFrontKeepsTheRestInOrder) {
    CByteArray data = Bytes({1, 2, 3});
    data.RemoveFront(1);
    EXPECT_EQ(Hex(data), "0203");
    try {
        // Two bytes are left, so asking for three throws; asking for exactly two, further down, is
        // allowed and empties the array.
        data.RemoveFront(3);
        FAIL() << "no exception";
    } catch (const CGeneralException& e) {
        EXPECT_EQ(e.GetText(),
                  "Unexpected result : -CByteArray::RemoveFront-Out of range : amount to remove : "
                  "3 : size : 2");
    }
    data.RemoveFront(2);
    EXPECT_EQ(data.GetSize(), 0u);

    // A long stream cut from the front keeps every byte that was not removed.
    CByteArray stream;
    for (int i = 0; i < 20000; ++i) {
        stream.Add(static_cast<std::uint8_t>(i));
    }
    for (int i = 0; i < 19990; ++i) {
        stream.RemoveFront(1);
    }
    stream.Add(0xEE);
    // 20000 less 19990 leaves 10 bytes, and the added one makes 11. The first is 19990 modulo 256,
    // which is 22.
    EXPECT_EQ(stream.GetSize(), 11u);
    EXPECT_EQ(stream.GetAt(0), static_cast<std::uint8_t>(19990));
    EXPECT_EQ(stream.GetAt(10), 0xEE);
}

TEST(ByteArrayTest, SetSizeGrowsWithZerosAndShrinks) {
    CByteArray data = Bytes({1, 2, 3});
    // Cutting before growing shows that the new bytes are zeros behind 02 03 and that the removed
    // 01 does not come back.
    data.RemoveFront(1);
    data.SetSize(4);
    EXPECT_EQ(Hex(data), "02030000");
    data.SetSize(1);
    EXPECT_EQ(Hex(data), "02");
}

TEST(ByteArrayTest, RawBlockIsFoldedBackOnReleaseOrDestruction) {
    CByteArray data = Bytes({1, 2, 3});
    std::uint8_t* block = data.GetBuffer();
    EXPECT_EQ(data.GetBuffer(), block);  // a second request hands back the same block
    // The block is a separate copy, so this write reaches the array only when ReleaseBuffer copies
    // it back.
    block[0] = 0xAA;
    EXPECT_EQ(data.GetAt(0), 1);  // unaffected until release
    data.ReleaseBuffer();
    EXPECT_EQ(Hex(data), "AA0203");
    data.ReleaseBuffer();  // nothing out: no change
    EXPECT_EQ(Hex(data), "AA0203");

    CByteArray empty;
    empty.GetBuffer();
    empty.ReleaseBuffer();
    EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(ByteArrayTest, AssignmentDropsABlockThatIsOut) {
    // The block belongs to the contents it was taken from: neither its release nor the next
    // request may bring those bytes back over what was assigned.
    const struct {
        const char* what;
        std::vector<std::uint8_t> assigned;
        bool move;
    } cases[] = {
        {"copy, longer", {5, 6, 7, 8, 9}, false},
        {"copy, shorter", {5, 6}, false},
        {"copy, empty", {}, false},
        {"move, longer", {5, 6, 7, 8, 9}, true},
        {"move, shorter", {5, 6}, true},
    };
    for (const auto& c : cases) {
        // The first round releases straight after the assignment, which must change nothing. The
        // second asks for a block again, which must hold the assigned bytes and not the old one
        // marked 0xAA.
        for (const bool askAgain : {false, true}) {
            CByteArray data = Bytes({1, 2, 3});
            data.GetBuffer()[0] = 0xAA;
            // Built anew in each round because a move may take its contents; the checks therefore
            // compare with c.assigned.
            CByteArray source = Bytes(c.assigned);
            if (c.move) {
                data = std::move(source);
            } else {
                data = source;
            }
            if (askAgain) {
                const std::uint8_t* block = data.GetBuffer();
                EXPECT_EQ(std::vector<std::uint8_t>(block, block + c.assigned.size()), c.assigned)
                    << c.what;
            }
            data.ReleaseBuffer();
            EXPECT_EQ(Hex(data), Hex(Bytes(c.assigned))) << c.what << (askAgain ? ", asked" : "");
        }
    }
}

TEST(ByteArrayTest, CopiesShareNothing) {
    CByteArray original = Bytes({1, 2});
    CByteArray copy(original);
    copy.Add(3);
    const CByteArray& same = original;
    // Source and target are one object, so an assignment that cleared the target first would lose
    // the bytes.
    original = same;  // self-assignment changes nothing
    EXPECT_EQ(Hex(original), "0102");
    EXPECT_EQ(Hex(copy), "010203");
    copy = original;
    EXPECT_EQ(copy, original);
}

TEST(ByteArrayTest, TextForms) {
    const CByteArray data = Bytes({'a', 'b', 0x0F, 0xF0});
    std::string hex = "x";
    // ToHex adds to what the string holds, while ToString below replaces it.
    data.ToHex(hex, 3);
    EXPECT_EQ(hex, "x61620F");
    std::string text = "old";
    data.ToString(0, 2, text);
    EXPECT_EQ(text, "ab");
    data.ToString(3, 3, text);
    EXPECT_EQ(text, "");
    // The arguments are a start and an exclusive end, so 3 to 6 is three characters; those past
    // the end of the data read as zero.
    data.ToString(3, 6, text);
    EXPECT_EQ(text, std::string("\xF0\0\0", 3));
}

}  // namespace
}  // namespace kova
