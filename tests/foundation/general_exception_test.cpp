// CGeneralException: category texts, the last-error text, the context chain and the catcher.
#include "foundation/general_exception.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

#include <stdexcept>
#include <string>

#include "foundation/byte_array.h"
#include "foundation/catcher.h"
#include "foundation/data_folder.h"
#include "platform/last_error.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// These tests check the text and fields an exception gathers on its way up, and what the outermost
// catcher logs. Throwing helpers run inside a captureless lambda, and the exception is caught and
// returned by value, so its category, error number and text can be compared after the stack has
// unwound. If nothing is thrown, a failure is recorded and a placeholder with category -1 lets the
// test go on. The expected system text is fetched at run time, because it differs between
// platforms. The catcher test reads its results back from the log in a temporary environment.
CGeneralException Caught(void (*thrower)()) {
    try {
        thrower();
    } catch (const CGeneralException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return CGeneralException(-1);
}

// A missing file's error number and the system's own text for it: errno's on POSIX, the
// thread's last error's on Windows (whose text ends in CR LF).
struct SystemError {
    int number;
    std::string text;
};

SystemError MissingFileError() {
#ifdef _WIN32
    char text[512] = {};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
    // The length excludes the terminator and is 0 when the call fails. The text is then empty,
    // which the test using it asserts against first.
    return {ERROR_FILE_NOT_FOUND, std::string(text, length)};
#else
    return {ENOENT, std::strerror(ENOENT)};
#endif
}

// Replaces byte for byte, so CR LF becomes two spaces, as is expected of the exception's text.
std::string LineBreaksAsSpaces(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size is compared first: with a longer tail the unsigned subtraction below would wrap
    // round.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(GeneralExceptionTest, CategoryStartsTheText) {
    const struct {
        int category;
        const char* text;
    } cases[] = {{0, "Precondition failed"},
                 {1, "System call failed"},
                 {2, "Unexpected result"},
                 {3, "Unknown"},
                 {-1, "Unknown"},
                 {1000, "Unknown"}};
    for (const auto& c : cases) {
        const CGeneralException e(c.category);
        EXPECT_EQ(e.m_nCategory, c.category);
        EXPECT_EQ(e.m_dwLastError, 0u);
        EXPECT_EQ(e.GetText(), c.text) << c.category;
        EXPECT_STREQ(e.what(), c.text);
    }
}

TEST(GeneralExceptionTest, ThrowGeneralAddsFunctionAndDetail) {
    const CGeneralException e = Caught([] { ThrowGeneral(2, "CBasicFile::Load", "detail x"); });
    EXPECT_EQ(e.m_nCategory, 2);
    EXPECT_EQ(e.m_dwLastError, 0u);
    // The category text comes first, then " : ", then the function and the detail, each led by a
    // hyphen.
    EXPECT_EQ(e.GetText(), "Unexpected result : -CBasicFile::Load-detail x");

    // A copy carries all three fields.
    CGeneralException copy(0);
    // Assigned over an exception of category 0, so the 2 checked below must come from the
    // assignment.
    copy = e;
    EXPECT_EQ(copy.m_nCategory, 2);
    EXPECT_EQ(copy.GetText(), e.GetText());
}

TEST(GeneralExceptionTest, ThrowLastErrorWithoutErrorSaysSo) {
    const CGeneralException e = Caught([] {
        // Set directly before the throw, since calls in between could change the thread's last
        // error.
        SetLastErrorNumber(0);
        ThrowLastError(1, "CBasicFile::Open", "CreateFile failed-file=a");
    });
    EXPECT_EQ(e.m_dwLastError, 0u);
    EXPECT_EQ(e.GetText(),
              "System call failed : -CBasicFile::Open-CreateFile failed-file=a-Last Error-No last "
              "error set");
}

TEST(GeneralExceptionTest, ThrowLastErrorCarriesTheSystemsErrorAndItsText) {
    const SystemError missing = MissingFileError();
    ASSERT_FALSE(missing.text.empty());
    const CGeneralException e = Caught([] {
        // Looked up again instead of using the local above: Caught takes a plain function pointer,
        // so the lambda cannot capture.
        SetLastErrorNumber(MissingFileError().number);
        ThrowLastError(1, "F::G", "d");
    });
    EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(missing.number));
    EXPECT_EQ(e.GetText(),
              "System call failed : -F::G-d-Last Error-" + LineBreaksAsSpaces(missing.text));
    // The lookup itself returns the system's text unaltered; line breaks are replaced only in the
    // exception's text.
    EXPECT_EQ(LastErrorText(static_cast<std::uint32_t>(missing.number)), missing.text);
    EXPECT_EQ(LastErrorText(0), "No last error set");
}

TEST(GeneralExceptionTest, ThrowLastErrorTurnsLineBreaksIntoSpaces) {
    const CGeneralException e = Caught([] {
        SetLastErrorNumber(MissingFileError().number);
        ThrowLastError(0, "F::G", "line\r\nbreak\n");
    });
    EXPECT_EQ(e.GetText().find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(e.GetText().find("-F::G-line  break -Last Error-"), std::string::npos) << e.GetText();
}

TEST(GeneralExceptionTest, EveryLevelPassingItOnAddsItsName) {
    // A real failure deep down, passed through two levels.
    const CGeneralException e = Caught([] {
        // The innermost failure writes its text first and each level appends its name as the
        // exception passes, so the names read from the inside out: Left, ReadLength, AddBuffer.
        WithContext("CMessageBuffer::AddBuffer", [] {
            WithContext("CMessageBuffer::ReadLength", [] {
                const std::uint8_t one = 7;
                CByteArray target;
                // Asks for 2 bytes of a 1-byte array, which gives the "request : 2 : size : 1" in
                // the text below.
                CByteArray(&one, 1).Left(2, target);
            });
        });
    });
    // Still the category of the first throw; passing through the levels does not change it.
    EXPECT_EQ(e.m_nCategory, PreconditionFailed);
    EXPECT_EQ(e.GetText(),
              "Precondition failed : -CByteArray::Left-Out of range : request : 2 : size : 1 : "
              "-CMessageBuffer::ReadLength- : -CMessageBuffer::AddBuffer-");
}

TEST(GeneralExceptionTest, WithContextPassesResultsAndOtherExceptionsUntouched) {
    EXPECT_EQ(WithContext("A::B", [] { return 42; }), 42);
    EXPECT_THROW(WithContext("A::B", [] { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(CatcherTest, LogsWhatEscapesTheWork) {
    // Comes first, so that the failures are logged in a temporary data folder and the log holds
    // only this test's lines.
    test::TempEnvironment env;
    EXPECT_TRUE(RunLoggingFailures("CEventSelect::ReaderThread", [] {}));
    EXPECT_FALSE(RunLoggingFailures("CEventSelect::ReaderThread",
                                    [] { ThrowGeneral(1, "CX::Y", "broken"); }));
    // An int and a standard exception get the same general line; the "z" of the runtime_error does
    // not reach the log.
    EXPECT_FALSE(RunLoggingFailures("CCommandQueue::Poll", [] { throw 5; }));
    EXPECT_FALSE(RunLoggingFailures("CCommandQueue::Poll", [] { throw std::runtime_error("z"); }));

    const std::string log = test::ReadFile(GetLogFilePath());
    const std::string lines[] = {
        "CEventSelect::ReaderThread exception. System call failed : -CX::Y-broken\r\n",
        "CCommandQueue::Poll unhandled exception\r\n",
        "CCommandQueue::Poll unhandled exception\r\n"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << log;
        // Only the end of the line is compared, because it starts with a time stamp that differs
        // from run to run.
        EXPECT_TRUE(EndsWith(log.substr(at, end + 2 - at), line)) << log.substr(at, end + 2 - at);
        at = end + 2;
    }
    // After three lines the position must be the end of the log, so a fourth line from the work
    // that succeeded would show here.
    EXPECT_EQ(at, log.size()) << "the work that returned normally logged nothing";
}

}  // namespace
}  // namespace kova
