// CBasicFile: opening, reading whole and in parts, moving, closing, and the failure texts.
#include "foundation/basic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/general_exception.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Runs CBasicFile against real files in a temporary folder and checks its states, the bytes it
// reads and its failure texts. Cases that need a file write it with Make, then drive the object
// through Open, Move, Read, Load and Close and compare the bytes as a string. Expected failures go
// through Caught, which hands the exception back so that its category, errno value and text can be
// compared one by one. A subclass that cuts its own file stands in for a change between two steps
// of Load.
std::string Text(const CByteArray& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.GetSize());
}

// Returns a copy of the exception, so the checks can run after the handler has ended. When work
// throws nothing, the failure is recorded without stopping the test and an exception built from -1
// is returned, since the caller needs a value. An exception of another type passes through.
CGeneralException Caught(const std::function<void()>& work) {
    try {
        work();
    } catch (const CGeneralException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return CGeneralException(-1);
}

// GoogleTest builds a new fixture for each test, so no file made by one test is seen by another.
class BasicFileTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& name, const std::string& content) {
        const std::string path = m_env.Root() + "/" + name;
        test::WriteFile(path, content);
        return path;
    }

    test::TempEnvironment m_env;
};

TEST_F(BasicFileTest, LoadsTheWholeFileAndReadsParts) {
    const std::string path = Make("DIAL.kov", "DIAL 1234\r\n");
    CBasicFile file(path);
    EXPECT_EQ(file.GetState(), CBasicFile::Closed);
    file.Open(0, 0);
    EXPECT_EQ(file.GetState(), CBasicFile::OpenRead);
    // Nine characters of text plus CR and LF make 11, so the line end is counted as stored.
    EXPECT_EQ(file.GetSize(), 11u);

    CByteArray target;
    // Load and Read must replace what the target holds; bytes left over from here would show in
    // the comparison.
    target.AddString("old contents that must go");
    file.Load(target);
    EXPECT_EQ(Text(target), "DIAL 1234\r\n");
    file.Load(target);  // Load starts from the beginning again
    EXPECT_EQ(Text(target), "DIAL 1234\r\n");

    // Method 0 counts from the start, 1 from the current position and 2 from the end. The rows run
    // on one open file: the first reads bytes 5 to 8 and leaves the position at 9, so -2 leads to
    // 7 and gives "34". Then -6 from the end of 11 is 5 again. A count of 0 empties the target.
    const struct {
        std::int32_t distance;
        int method;
        std::uint32_t count;
        const char* expected;
    } moves[] = {{5, 0, 4, "1234"}, {-2, 1, 2, "34"}, {-6, 2, 4, "1234"}, {0, 0, 0, ""}};
    for (const auto& m : moves) {
        file.Move(m.distance, m.method);
        file.Read(target, m.count);
        EXPECT_EQ(Text(target), m.expected) << m.distance << "/" << m.method;
    }

    file.Close();
    EXPECT_EQ(file.GetState(), CBasicFile::Closed);
    EXPECT_NO_THROW(file.Close());
}

TEST_F(BasicFileTest, ModeOneOpensForWriting) {
    CBasicFile file(Make("a", "x"));
    file.Open(1, 1);
    EXPECT_EQ(file.GetState(), CBasicFile::OpenReadWrite);
}

TEST_F(BasicFileTest, OpenFailuresLeaveTheFileClosed) {
    const std::string missing = m_env.Root() + "/missing.kov";
    CBasicFile file(missing);
    const CGeneralException e = Caught([&] { file.Open(0, 0); });
    EXPECT_EQ(e.m_nCategory, SystemCallFailed);
    // The last error is the errno value of the failed call, and strerror of the same value ends
    // the text.
    EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(ENOENT));
    EXPECT_EQ(e.GetText(), "System call failed : -CBasicFile::Open-CreateFile failed-file=" +
                               missing + "-Last Error-" + std::strerror(ENOENT));
    EXPECT_EQ(file.GetState(), CBasicFile::Closed);

    // Never created by opening.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Opening for writing must fail as well, rather than make the file.
    EXPECT_THROW(CBasicFile(missing).Open(1, 0), CGeneralException);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(BasicFileTest, DoesNotFollowLinks) {
    const std::string target = Make("secret", "private");
    const std::string link = m_env.Root() + "/link.kov";
    // The target exists, so the failure comes from the path being a link: open reports ELOOP for
    // one when told not to follow links.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    CBasicFile file(link);
    const CGeneralException e = Caught([&] { file.Open(0, 0); });
    EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(ELOOP));
    EXPECT_EQ(file.GetState(), CBasicFile::Closed);
}

TEST_F(BasicFileTest, OpeningAnOpenFileKeepsTheHandle) {
    const std::string path = Make("twice", "abc");
    CBasicFile file(path);
    file.Open(0, 0);
    // The second call asks for mode 1, yet the state below is still OpenRead: the refusal comes
    // before the first handle or its mode is touched.
    const CGeneralException e = Caught([&] { file.Open(1, 0); });
    EXPECT_EQ(e.m_nCategory, PreconditionFailed);
    EXPECT_EQ(e.GetText(), "Precondition failed : -CBasicFile::Open-File open-file=" + path);
    EXPECT_EQ(file.GetState(), CBasicFile::OpenRead);
    CByteArray target;
    file.Load(target);
    EXPECT_EQ(Text(target), "abc");
}

TEST_F(BasicFileTest, ClosedFileRefusesMoveReadAndLoad) {
    const std::string path = Make("closed", "abc");
    CBasicFile file(path);
    CByteArray target;
    // Read names itself Load in its text. Load goes back to the start through Move first, so
    // Move's failure comes out with Load's own context added at the end.
    const struct {
        std::function<void()> work;
        std::string text;
    } cases[] = {
        {[&] { file.Move(0, 0); },
         "Precondition failed : -CBasicFile::Move-File not open-file=" + path},
        {[&] { file.Read(target, 1); },
         "Precondition failed : -CBasicFile::Load-File not open-file=" + path},
        {[&] { file.Load(target); }, "Precondition failed : -CBasicFile::Move-File not open-file=" +
                                         path + " : -CBasicFile::Load-"},
    };
    for (const auto& c : cases) {
        const CGeneralException e = Caught(c.work);
        EXPECT_EQ(e.m_nCategory, PreconditionFailed);
        EXPECT_EQ(e.GetText(), c.text);
    }
}

TEST_F(BasicFileTest, FailedMovesAndShortReads) {
    const std::string path = Make("short", "abc");
    CBasicFile file(path);
    file.Open(0, 0);
    // A position before the start and two methods outside 0 to 2 all end in EINVAL.
    for (const auto& [distance, method] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        // The init-captures copy the pair's parts because C++17 does not let a lambda capture
        // structured bindings.
        const CGeneralException e = Caught([&, d = distance, m = method] { file.Move(d, m); });
        EXPECT_EQ(e.m_nCategory, SystemCallFailed);
        EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(EINVAL));
        // A result of 0 from rfind with position 0 means the text starts with this prefix; the
        // system's wording after it is not compared.
        EXPECT_EQ(e.GetText().rfind(
                      "System call failed : -CBasicFile::Move-SetFilePointer failed-file=" + path +
                          "-Last Error-",
                      0),
                  0u)
            << e.GetText();
    }

    CByteArray target;
    // Four bytes are asked of a file of three. A short read is an unexpected result, not a failed
    // system call.
    const CGeneralException e = Caught([&] { file.Read(target, 4); });
    EXPECT_EQ(e.m_nCategory, UnexpectedResult);
    EXPECT_EQ(
        e.GetText(),
        "Unexpected result : -CBasicFile::Load-ReadFile didnt read expected size-file=" + path);
    // The file stays open after a failed read.
    EXPECT_EQ(file.GetState(), CBasicFile::OpenRead);
    // Load moves to the start itself, so it does not matter where the short read left the
    // position.
    file.Load(target);
    EXPECT_EQ(Text(target), "abc");
}

TEST_F(BasicFileTest, ReadingAFolderFailsAsASystemCall) {
    CBasicFile folder(m_env.Root());
    // A folder can be opened for reading; it is the read that the system refuses, with EISDIR.
    folder.Open(0, 0);
    CByteArray target;
    const CGeneralException e = Caught([&] { folder.Read(target, 1); });
    EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(EISDIR));
    EXPECT_EQ(e.GetText().rfind("System call failed : -CBasicFile::Load-ReadFile failed-file=", 0),
              0u);
    // GetSize asks about the name, so a folder is 0 and Load reads nothing.
    folder.Load(target);
    EXPECT_EQ(target.GetSize(), 0u);
}

TEST_F(BasicFileTest, OpenHiddenFileLoadsNothing) {
    CBasicFile file(Make(".hidden.kov", "DIAL 1"));
    file.Open(0, 0);
    // The name starts with a dot, and GetSize gives 0 although six bytes were written. Load goes
    // by that size, so it only empties the target.
    EXPECT_EQ(file.GetSize(), 0u);
    CByteArray target;
    target.AddString("x");
    file.Load(target);
    EXPECT_EQ(target.GetSize(), 0u);
}

// Stands for a file that another program cuts short between the size query and the read.
class CShrinkingFile : public CBasicFile {
  public:
    using CBasicFile::CBasicFile;
    // Load asks for the size through this virtual method. The file is cut after the query and the
    // old size is returned, so for ten bytes Load expects 10 and finds 5.
    std::uint32_t GetSize() override {
        const std::uint32_t size = CBasicFile::GetSize();
        std::filesystem::resize_file(GetName(), size / 2);
        return size;
    }
};

TEST_F(BasicFileTest, LoadOfAFileThatShrankFailsWithUnexpectedResult) {
    const std::string path = Make("shrinks.kov", "0123456789");
    CShrinkingFile file(path);
    file.Open(0, 0);
    CByteArray target;
    const CGeneralException e = Caught([&] { file.Load(target); });
    EXPECT_EQ(e.m_nCategory, UnexpectedResult);
    // The inner read fails first, and Load adds its name behind that text.
    EXPECT_EQ(e.GetText(),
              "Unexpected result : -CBasicFile::Load-ReadFile didnt read expected size-file=" +
                  path + " : -CBasicFile::Load-");
}

TEST_F(BasicFileTest, GetSizeFailuresGetTheirContext) {
    // A name too long for the file system: neither missing nor a plain file.
    const std::string path = m_env.Root() + "/" + std::string(300, 'n');
    // 300 characters exceed the usual limit of 255 for one name, so the system answers
    // ENAMETOOLONG and not ENOENT.
    CBasicFile file(path);
    const CGeneralException e = Caught([&] { file.GetSize(); });
    EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(ENAMETOOLONG));
    const std::string tail = " : -CBasicFile::GetSize-";
    // Stops here if the text is shorter than the tail, as the subtraction below would wrap around.
    ASSERT_GE(e.GetText().size(), tail.size());
    EXPECT_EQ(e.GetText().substr(e.GetText().size() - tail.size()), tail);
    EXPECT_NE(e.GetText().find("-CFileManager::DoesFileExist-GetFileAttributes failed-file="),
              std::string::npos);
}

TEST_F(BasicFileTest, DescriptorIsReleasedAndNotInherited) {
    const std::string path = Make("fd", "abc");
    // Declared outside the block, so that the number can still be asked about after the file
    // object is gone.
    int fd = -1;
    {
        CBasicFile file(path);
        file.Open(0, 0);
        // The lowest free descriptor is the one just opened or a later one.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        int found = -1;
        // The object's descriptor is looked for by comparing device and inode, which name the same
        // file whatever the number. The object took the lowest free number first, so its own lies
        // below the probe's.
        for (int candidate = 0; candidate < fd; ++candidate) {
            struct stat info {};
            struct stat mine {};
            if (::fstat(candidate, &info) == 0 && ::stat(path.c_str(), &mine) == 0 &&
                info.st_ino == mine.st_ino && info.st_dev == mine.st_dev) {
                found = candidate;
            }
        }
        ASSERT_GE(found, 0);
        // With FD_CLOEXEC set, the descriptor is closed when the process starts another program by
        // exec.
        EXPECT_NE(::fcntl(found, F_GETFD) & FD_CLOEXEC, 0);
        fd = found;
    }
    // The destructor closed it.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace kova
