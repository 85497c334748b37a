// CFileManager: which names are plain files, their sizes, and failures that are not "missing".
#include "foundation/file_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "foundation/basic_file.h"
#include "foundation/general_exception.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// GoogleTest builds a new fixture object for each test, so the files one test makes under the root
// of m_env are not shared with another.
class FileManagerTest : public ::testing::Test {
  protected:
    std::string At(const std::string& name) const { return m_env.Root() + "/" + name; }
    test::TempEnvironment m_env;
};

TEST_F(FileManagerTest, OnlyVisibleRegularFilesExist) {
    test::WriteFile(At("regular.kov"), "12345");
    test::WriteFile(At("empty.kov"), "");
    test::WriteFile(At(".hidden.kov"), "12345");
    test::WriteFile(At("sub/.hidden"), "1");
    std::filesystem::create_directory(At("folder.kov"));
    // This link leads to a regular file and is still expected not to exist, so the check has to
    // judge the link itself and not its target.
    ASSERT_EQ(::symlink(At("regular.kov").c_str(), At("link.kov").c_str()), 0);
    ASSERT_EQ(::symlink(At("nowhere").c_str(), At("dangling.kov").c_str()), 0);
    // Nobody writes to this pipe. A size query that opened it for reading in blocking mode would
    // hang here instead of failing.
    ASSERT_EQ(::mkfifo(At("pipe.kov").c_str(), 0600), 0);

    const struct {
        std::string name;
        bool exists;
        std::uint32_t size;  // GetSize of a CBasicFile of that name
    } cases[] = {
        {At("regular.kov"), true, 5},    {At("empty.kov"), true, 0},
        {At("missing.kov"), false, 0},   {At("missing/a.kov"), false, 0},
        {At("regular.kov/a"), false, 0}, {At("folder.kov"), false, 0},
        {At(".hidden.kov"), false, 0},   {At("sub/.hidden"), false, 0},
        {At("link.kov"), false, 0},      {At("dangling.kov"), false, 0},
        {At("pipe.kov"), false, 0},      {"", false, 0},
    };
    const CFileManager files;
    for (const auto& c : cases) {
        EXPECT_EQ(files.DoesFileExist(c.name), c.exists) << c.name;
        // A size of 0 does not tell an empty file from a missing one: empty.kov and missing.kov
        // both give 0, and no row may throw.
        EXPECT_EQ(CBasicFile(c.name).GetSize(), c.size) << c.name;
    }
}

TEST_F(FileManagerTest, FailuresOtherThanMissingThrow) {
    // The relative target is resolved in the link's own folder, so the link points at itself and
    // any path through it fails with ELOOP.
    ASSERT_EQ(::symlink("loop", At("loop").c_str()), 0);
    const struct {
        std::string name;
        int error;
    } cases[] = {{At(std::string(300, 'x')), ENAMETOOLONG}, {At("loop/a.kov"), ELOOP}};
    const CFileManager files;
    for (const auto& c : cases) {
        try {
            files.DoesFileExist(c.name);
            // Without this line a call that quietly returned would let the test pass.
            ADD_FAILURE() << "no exception for " << c.name;
        } catch (const CGeneralException& e) {
            EXPECT_EQ(e.m_nCategory, SystemCallFailed);
            EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(c.error));
            // With 0 as its position, rfind can match only at the very start, so this tests a
            // prefix. The system's error text after "-Last Error-" is left open.
            EXPECT_EQ(e.GetText().rfind(
                          "System call failed : -CFileManager::DoesFileExist-GetFileAttributes "
                          "failed-file=" +
                              c.name + "-Last Error-",
                          0),
                      0u)
                << e.GetText();
        }
    }
}

TEST_F(FileManagerTest, SizeOfAMissingFileThrows) {
    try {
        // Where DoesFileExist answers false for a missing name, GetFileSize throws with ENOENT.
        CFileManager().GetFileSize(At("missing"));
        ADD_FAILURE() << "no exception";
    } catch (const CGeneralException& e) {
        EXPECT_EQ(e.m_dwLastError, static_cast<std::uint32_t>(ENOENT));
        EXPECT_EQ(
            e.GetText().rfind("System call failed : -CFileManager::GetFileSize-GetFileAttributes "
                              "failed-file=" +
                                  At("missing") + "-Last Error-",
                              0),
            0u);
    }
}

TEST_F(FileManagerTest, SizeIsTheLowThirtyTwoBits) {
    const std::string path = At("big");
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Growing by ftruncate writes no data, so the 4 GiB need not be stored on most file
        // systems. The result is kept in a variable so that the descriptor is closed before the
        // test can skip.
        const bool grown = ::ftruncate(fd, (off_t{1} << 32) + 5) == 0;
        ::close(fd);
        if (!grown) {
            GTEST_SKIP() << "the file system cannot hold a sparse file of 4 GiB";
        }
    }
    std::uint64_t size = 0;
    // The size is 4294967296 + 5. The return value keeps the low 32 bits, which are 5, while the
    // second argument receives the full size.
    EXPECT_EQ(CFileManager().GetFileSize(path, size), 5u);
    EXPECT_EQ(size, (std::uint64_t{1} << 32) + 5);
}

}  // namespace
}  // namespace kova
