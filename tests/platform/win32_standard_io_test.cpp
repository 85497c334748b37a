// The headless client's standard input and output on Windows: an input read to its end or
// until a stop, whatever the reader thread is doing, and whole texts written to a handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/console_input.h"
#include "platform/last_error.h"
#include "platform/standard_output.h"
#include "platform/win32/unique_handle.h"
#include "support/wait_for.h"

namespace kova {
namespace {

struct Pipe {
    Pipe() {
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0)) << ::GetLastError();
        m_read.Reset(read);
        m_write.Reset(write);
    }
    void Write(const std::string& text) {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(m_write.Get(), text.data(), static_cast<DWORD>(text.size()),
                                &written, nullptr));
        ASSERT_EQ(written, text.size());
    }
    std::intptr_t ReadEnd() const { return reinterpret_cast<std::intptr_t>(m_read.Get()); }
    std::intptr_t WriteEnd() const { return reinterpret_cast<std::intptr_t>(m_write.Get()); }
    CUniqueHandle m_read;
    CUniqueHandle m_write;
};

// Everything the input gives until it ends (or anything else than bytes comes).
std::string ReadToTheEnd(CStoppableInput& input, CStoppableInput::Outcome& last) {
    std::string text;
    char buffer[7];
    for (;;) {
        const CStoppableInput::CRead read = input.Read(buffer, sizeof buffer);
        if (read.m_outcome != CStoppableInput::Outcome::Bytes) {
            last = read.m_outcome;
            return text;
        }
        text.append(buffer, read.m_nBytes);
    }
}

TEST(Win32StoppableInputTest, APipeAndAFileAreReadWholeToTheirEnd) {
    const std::string text =
        "select extension\r\nGr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac\nexit";
    {
        Pipe pipe;
        CStoppableInput input(pipe.ReadEnd());
        std::string failure;
        ASSERT_TRUE(input.Open(failure)) << failure;
        pipe.Write(text.substr(0, 5));
        pipe.Write(text.substr(5));
        pipe.m_write.Reset();
        auto last = CStoppableInput::Outcome::Bytes;
        EXPECT_EQ(ReadToTheEnd(input, last), text);
        EXPECT_EQ(last, CStoppableInput::Outcome::Ended);
    }
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("kova-input-" + std::to_string(::GetCurrentProcessId()) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        CUniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        {
            CStoppableInput input(reinterpret_cast<std::intptr_t>(file.Get()));
            std::string failure;
            ASSERT_TRUE(input.Open(failure)) << failure;
            auto last = CStoppableInput::Outcome::Bytes;
            EXPECT_EQ(ReadToTheEnd(input, last), text);
            EXPECT_EQ(last, CStoppableInput::Outcome::Ended);
        }
        file.Reset();
        std::filesystem::remove(path);
    }
}

TEST(Win32StoppableInputTest, AStopEndsTheWaitAndWhatArrivesMeanwhileWaitsForTheNextOpen) {
    Pipe pipe;
    CStoppableInput input(pipe.ReadEnd());
    std::string failure;
    ASSERT_TRUE(input.Open(failure)) << failure;
    std::atomic<bool> returned{false};
    auto outcome = CStoppableInput::Outcome::Bytes;
    std::thread reader([&] {
        char buffer[16];
        outcome = input.Read(buffer, sizeof buffer).m_outcome;
        returned = true;
    });
    input.Stop();
    ASSERT_TRUE(test::WaitFor([&] { return returned.load(); }));
    reader.join();
    EXPECT_EQ(outcome, CStoppableInput::Outcome::Stopped);

    pipe.Write("exit\n");
    char buffer[16];
    EXPECT_EQ(input.Read(buffer, sizeof buffer).m_outcome, CStoppableInput::Outcome::Stopped)
        << "stopped until opened again";
    input.Close();
    ASSERT_TRUE(input.Open(failure)) << failure;
    const CStoppableInput::CRead read = input.Read(buffer, sizeof buffer);
    ASSERT_EQ(read.m_outcome, CStoppableInput::Outcome::Bytes);
    EXPECT_EQ(std::string(buffer, read.m_nBytes), "exit\n");
}

TEST(Win32StandardOutputTest, WholeTextsArriveAsTheyAreAndAGoneReaderIsAFailure) {
    Pipe pipe;
    const std::string text =
        "Status: Gr\xc3\xbc\xc3\x9f"
        "e\t\xe2\x82\xac\n" +
        std::string(70000, 'x');
    std::string arrived;
    std::thread reader([&] {
        char chunk[4096];
        DWORD got = 0;
        while (::ReadFile(pipe.m_read.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) {
            arrived.append(chunk, got);
        }
    });
    EXPECT_TRUE(WriteWholeText(pipe.WriteEnd(), text));
    pipe.m_write.Reset();
    reader.join();
    EXPECT_EQ(arrived, text);

    Pipe gone;
    gone.m_read.Reset();
    SetLastErrorNumber(0);
    EXPECT_FALSE(WriteWholeText(gone.WriteEnd(), "lost\n"));
    EXPECT_NE(LastErrorNumber(), 0);
    EXPECT_FALSE(WriteWholeText(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE), "x"));
}

}  // namespace
}  // namespace kova
