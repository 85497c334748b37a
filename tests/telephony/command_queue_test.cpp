// The command queue in a temporary data folder: which file a poll takes, files that wait or
// are skipped, undeletable and stale files, the log lines, and the timer's start and stop.
#include "telephony/command_queue.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/general_exception.h"
#include "foundation/periodic_timer.h"
#include "support/captured_stderr.h"
#include "support/fake_cti_link.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::FakeCtiLink;

// Long ago enough to be ready, in whole seconds since the epoch.
constexpr std::time_t kOld = 1'600'000'000;

// Gives the access and the modification time the same value. The stamp lands on a link itself
// rather than on its target, so even a dangling link can be aged. A failed assertion leaves only
// this helper; the calling test runs on and is reported as failed.
void SetWriteTime(const std::string& path, std::time_t seconds, long nanoseconds = 0) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Each search resumes one character after the last hit, so overlapping hits count too: "\r\n\r\n"
// holds "\r\n" twice. The part must not be empty, or each position would count.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The queue is declared last because it works on the link and the line above it for as long as it
// lives. Members are destroyed in reverse order, so it goes before they do.
class CommandQueueTest : public ::testing::Test {
  protected:
    // A registered line with an extension is the state in which a poll carries commands out.
    // Unregistered, the files stay where they are; with a blank extension the command is lost. Two
    // tests below undo one or the other.
    void SetUp() override {
        GetDataFolder(m_strFolder);
        line.SetRegistered(true);
        line.SetRegisteredDN("201");
    }

    std::string Path(const std::string& name) const { return m_strFolder + "/" + name; }

    // A command file written long enough ago (or at the given time) to be taken.
    void Drop(const std::string& name, const std::string& content, std::time_t when = kOld) {
        // Writing refreshes the write time, so the stamp has to come second. Until then the file
        // counts as just written, and a queue running on its timer leaves it alone.
        test::WriteFile(Path(name), content);
        SetWriteTime(Path(name), when);
    }

    // Looks at the entry itself, so a dangling link still exists here. A missing entry gives
    // not_found, and the error code overload keeps other failures from throwing.
    bool Exists(const std::string& name) const {
        std::error_code ignored;
        return std::filesystem::symlink_status(Path(name), ignored).type() !=
               std::filesystem::file_type::not_found;
    }

    // The numbers come in the order the requests were sent. In a recorded MakeCall the number is
    // argument 1 and the text after it argument 2.
    std::vector<std::string> Dialled() const {
        std::vector<std::string> numbers;
        for (const auto& request : link.RequestsOf(RequestMakeCall)) {
            numbers.push_back(request.m_args[1]);
        }
        return numbers;
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }

    test::TempEnvironment env;
    std::string m_strFolder;
    FakeCtiLink link;
    CLineState line;
    // The 20 is the timer's period and matters only once StartCommandQueue has run. A test that
    // calls CheckCommandQueue itself decides when each poll happens.
    CCommandQueue queue{link, line, 20};
};

TEST_F(CommandQueueTest, TakesOneFilePerPollOldestFirstAndNameOrderOnEqualTimes) {
    Drop("b.kov", "DIAL 2", kOld + 10);
    Drop("a.kov", "DIAL 1", kOld + 10);
    Drop("c.KOV", "DIAL 3", kOld);
    Drop("late.Kov", "DIAL 4", kOld + 10 + 1);
    Drop("not-a-command.kov.txt", "DIAL 9");
    Drop(".hidden.kov", "DIAL 9");

    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), std::vector<std::string>{"3"});
    EXPECT_FALSE(Exists("c.KOV"));
    // Three files are left for five polls. a.kov and b.kov share a time, so the name puts 1 before
    // 2; the last two polls find only the .txt and the hidden name, which must be passed by.
    for (int i = 0; i < 5; ++i) {
        queue.CheckCommandQueue();
    }
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"3", "1", "2", "4"}));
    EXPECT_TRUE(Exists("not-a-command.kov.txt"));
    EXPECT_TRUE(Exists(".hidden.kov"));
}

// By whole seconds the two files tie, and the name would put 1 first. With 100 against 900
// nanoseconds b.kov is the older one, so 2 is dialled.
TEST_F(CommandQueueTest, NanosecondsDecideBetweenFilesOfTheSameSecond) {
    Drop("a.kov", "DIAL 1");
    Drop("b.kov", "DIAL 2");
    SetWriteTime(Path("a.kov"), kOld, 900);
    SetWriteTime(Path("b.kov"), kOld, 100);
    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), std::vector<std::string>{"2"});
}

TEST_F(CommandQueueTest, FileWrittenInTheLastSecondWaitsForALaterPoll) {
    test::WriteFile(Path("fresh.kov"), "DIAL 1");
    // UTIME_NOW takes the current time at the call and ignores the zero seconds beside it. The
    // poll below has to follow within a second for the file to count as fresh.
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("fresh.kov").c_str(), now, 0), 0);

    queue.CheckCommandQueue();
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_TRUE(Exists("fresh.kov"));

    // An older file is not held up by a fresh one.
    Drop("old.kov", "DIAL 3");
    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), std::vector<std::string>{"3"});

    // Five seconds back is past the waiting time, so the same file, with its content untouched, is
    // now taken.
    SetWriteTime(Path("fresh.kov"), std::time(nullptr) - 5);
    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"3", "1"}));
}

TEST_F(CommandQueueTest, LogsEachOutcomeAndDeletesTheFileWhateverItHeld) {
    struct Case {
        std::string content;
        int result;  // what the link answers to MakeCall
        std::string line;
    };
    // Only MakeCall gets the scripted result. The forwarding request is answered with the fake
    // link's own 1, which is why its line shows 1 and not 7. "DIA" and the empty file are shorter
    // than a four-letter command and count as unknown.
    const std::vector<Case> cases = {
        {"DIAL 201", 7, "CMainDlg::CheckCommandQueue. MakeCall. RequestID: 7\r\n"},
        {"DIAL 201", -1, "CMainDlg::CheckCommandQueue. MakeCall. error: -1\r\n"},
        {"DIAL 201", -5, "CMainDlg::CheckCommandQueue. MakeCall. error: -5\r\n"},
        {"FWDA 300", 7, "CMainDlg::CheckCommandQueue. Forward all calls. RequestID: 1\r\n"},
        {"XXXX 1", 7, "CMainDlg::CheckCommandQueue. Unknown command type. error: 0\r\n"},
        {"DIA", 7, "CMainDlg::CheckCommandQueue. Unknown command type. error: 0\r\n"},
        {"", 7, "CMainDlg::CheckCommandQueue. Unknown command type. error: 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // A link and a queue of its own keep each case free of the requests and the state of the
        // one before. The log is deleted as well, so exactly one line can be demanded below.
        FakeCtiLink fresh;
        fresh.SetResult(RequestMakeCall, c.result);
        CCommandQueue once{fresh, line};
        DeleteLogFile();
        Drop("command.kov", c.content);
        once.CheckCommandQueue();
        EXPECT_FALSE(Exists("command.kov"));
        const std::string log = Log();
        // Guards the subtraction that follows: the sizes are unsigned, so a log shorter than the
        // expected line would wrap round to a huge start position and make substr throw.
        ASSERT_GE(log.size(), c.line.size());
        EXPECT_EQ(log.substr(log.size() - c.line.size()), c.line);
        EXPECT_EQ(CountOf(log, "\r\n"), 1);
        if (c.line.find("Unknown") != std::string::npos) {
            EXPECT_TRUE(fresh.Requests().empty());
        }
    }
}

TEST_F(CommandQueueTest, CommandReadWithoutADeviceIsLost) {
    // Registration stays on, so the poll does get as far as the file. It is deleted although no
    // request can be made, and no later poll can make up for it.
    line.SetRegisteredDN("");
    Drop("a.kov", "DIAL 1");
    queue.CheckCommandQueue();
    EXPECT_FALSE(Exists("a.kov"));
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_NE(Log().find("CMainDlg::CheckCommandQueue. CheckCommandQueue m_strThisDN blank\r\n"),
              std::string::npos);
}

TEST_F(CommandQueueTest, LinksFoldersPipesAndOtherUsersFilesAreLeftAloneWithOneLogLine) {
    // The name is not that of a command file, so 666 could be dialled only by following link.kov.
    Drop("target.txt", "DIAL 666");
    ASSERT_EQ(::symlink(Path("target.txt").c_str(), Path("link.kov").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent/x", Path("dangling.kov").c_str()), 0);
    std::filesystem::create_directory(Path("folder.kov"));
    // A plain open for reading blocks on a pipe that has no writer, so a queue that opened files
    // before looking at their type would hang here.
    ASSERT_EQ(::mkfifo(Path("pipe.kov").c_str(), 0600), 0);
    // These are older than mine.kov and would come first in the order. That 1 is still dialled
    // shows they hold nothing up.
    for (const char* name : {"link.kov", "dangling.kov", "folder.kov", "pipe.kov"}) {
        SetWriteTime(Path(name), kOld - 100);
    }
    // Only root can give a file away; elsewhere the other checks still run.
    const bool otherOwner = ::geteuid() == 0;
    if (otherOwner) {
        Drop("theirs.kov", "DIAL 667", kOld - 100);
        ASSERT_EQ(::lchown(Path("theirs.kov").c_str(), 65534, 65534), 0);
    }
    Drop("mine.kov", "DIAL 1");

    // The same entries are met again on each poll, so the counts of 1 below mean once for the
    // queue's lifetime here, not once a poll.
    for (int i = 0; i < 3; ++i) {
        queue.CheckCommandQueue();
    }
    EXPECT_EQ(Dialled(), std::vector<std::string>{"1"});
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "Command file skipped, a symbolic link: link.kov"), 1);
    EXPECT_EQ(CountOf(log, "Command file skipped, a symbolic link: dangling.kov"), 1);
    EXPECT_EQ(CountOf(log, "Command file skipped, not a regular file: folder.kov"), 1);
    EXPECT_EQ(CountOf(log, "Command file skipped, not a regular file: pipe.kov"), 1);
    EXPECT_EQ(CountOf(log, "Command file skipped, owned by another user: theirs.kov"),
              otherOwner ? 1 : 0);
    for (const char* name : {"link.kov", "dangling.kov", "folder.kov", "pipe.kov", "target.txt"}) {
        EXPECT_TRUE(Exists(name)) << name;
    }
    EXPECT_EQ(Exists("theirs.kov"), otherOwner);

    // Start-up leaves them alone too, and does not log them again.
    queue.DeleteStaleCommandFiles();
    EXPECT_TRUE(Exists("link.kov"));
    EXPECT_TRUE(Exists("target.txt"));
    EXPECT_EQ(CountOf(Log(), "Command file skipped, a symbolic link: link.kov"), 1);
}

TEST_F(CommandQueueTest, ADataFolderOfAnotherUserIsNeitherReadNorCleared) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    Drop("theirs.kov", "DIAL 668");
    // Only the folder changes hands; the file still belongs to the user running the test. The
    // refusal must therefore come from the folder's owner, not from the file's.
    ASSERT_EQ(::chown(m_strFolder.c_str(), 65534, 65534), 0);
    // The log is not written in that folder either: it goes to standard error.
    const test::CCapturedStderr err(env.Root() + "/stderr");

    queue.CheckCommandQueue();
    queue.DeleteStaleCommandFiles();

    EXPECT_TRUE(Dialled().empty());
    EXPECT_TRUE(Exists("theirs.kov"));
    // The poll and the clearing are both refused, yet they share a single line.
    EXPECT_EQ(CountOf(err.Text(), "settings and command files are not read"), 1);
}

// Makes one file impossible to delete for as long as it lives: the immutable flag for root
// (who may delete anything else), a read-only folder for everyone else.
class CUndeletable {
  public:
    // Deleting needs write permission on the folder, not on the file, so for an ordinary user mode
    // 0500 protects each entry in it and also stops new ones. That is why the tests append a log
    // line beforehand: a log that exists can still be written. Root is not held by the mode and
    // needs the flag.
    CUndeletable(const std::string& folder, const std::string& path)
        : m_strFolder(folder), m_strPath(path) {
        if (::geteuid() != 0) {
            m_bDone = ::chmod(folder.c_str(), 0500) == 0;
            m_bFolder = true;
            return;
        }
        m_bDone = SetFlags(FS_IMMUTABLE_FL);
    }
    // Undoes whichever way the constructor took, so that a test can write to the folder again and
    // the file can be removed.
    ~CUndeletable() {
        if (m_bFolder) {
            ::chmod(m_strFolder.c_str(), 0700);
        } else {
            SetFlags(0);
        }
    }
    // False where the mode or the flag could not be set, for example on a file system without the
    // immutable flag; the tests then skip.
    bool Done() const { return m_bDone; }

  private:
    // FS_IMMUTABLE_FL sets the flag and 0 clears it. The file is opened read-only because an
    // immutable file cannot be opened for writing, which would make clearing the flag impossible.
    bool SetFlags(int flags) const {
        const int fd = ::open(m_strPath.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) {
            return false;
        }
        int current = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
        // Only the immutable bit changes; the other flags are written back as they were read.
        current = (current & ~FS_IMMUTABLE_FL) | flags;
        // When the flags could not be read, current says nothing about the file, so it must not be
        // written back.
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
        ::close(fd);
        return done;
    }

    std::string m_strFolder;
    std::string m_strPath;
    bool m_bFolder = false;
    bool m_bDone = false;
};

TEST_F(CommandQueueTest, FileThatCannotBeDeletedIsNeverCarriedOut) {
    Drop("stuck.kov", "DIAL 1", kOld);
    AppendLog("the log exists before the folder may turn read-only");
    {
        // The block limits the protection: past its end the file can be deleted again, which the
        // second half of the test needs. A skip runs the destructor too.
        CUndeletable stuck(m_strFolder, Path("stuck.kov"));
        if (!stuck.Done()) {
            GTEST_SKIP() << "this file system cannot make a file undeletable";
        }
        queue.CheckCommandQueue();
        queue.CheckCommandQueue();
    }
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_EQ(CountOf(Log(), "Command file could not be deleted and is not carried out: stuck.kov"),
              1);
    EXPECT_TRUE(Exists("stuck.kov"));

    // Deletable again, but the same file at the same time is passed by; the next one is not.
    Drop("next.kov", "DIAL 2", kOld + 1);
    // The second poll finds only stuck.kov and would dial 1 if the queue had forgotten it.
    queue.CheckCommandQueue();
    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), std::vector<std::string>{"2"});
    EXPECT_TRUE(Exists("stuck.kov"));

    // Written again, it is a new command.
    Drop("stuck.kov", "DIAL 3", kOld + 2);
    queue.CheckCommandQueue();
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(CommandQueueTest, FileThatCannotBeReadIsLoggedOnceAndHoldsUpNoLaterFile) {
    // Mode 000 stops no root, so the read fails the way the real one does when open is refused.
    bool refused = true;
    // The last argument replaces the way the queue reads a file. The flag is captured by reference
    // so that the test can lift the refusal later; other paths go to the real reader throughout.
    CCommandQueue reading{link, line, 20, [&](const std::string& path) {
                              if (refused && path == Path("locked.kov")) {
                                  errno = EACCES;
                                  ThrowLastError(SystemCallFailed, "CBasicFile::Open",
                                                 "CreateFile failed-file=" + path);
                              }
                              return ReadCommandFile(path);
                          }};
    Drop("locked.kov", "DIAL 1", kOld);
    Drop("next.kov", "DIAL 2", kOld + 1);
    Drop("last.kov", "DIAL 3", kOld + 2);

    // Five polls for three files, the refused one being the oldest. It is tried once, logged once
    // and left in place, while 2 and 3 go out.
    for (int i = 0; i < 5; ++i) {
        reading.CheckCommandQueue();
    }
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(CountOf(Log(), "CMainDlg::CheckCommandQueue() exception. "), 1);
    EXPECT_NE(Log().find("CreateFile failed-file=" + Path("locked.kov")), std::string::npos);
    EXPECT_TRUE(Exists("locked.kov"));

    // Readable now, but the same file at the same time is still passed by.
    refused = false;
    reading.CheckCommandQueue();
    EXPECT_EQ(Dialled().size(), 2u);

    // Written again, it is a new command.
    Drop("locked.kov", "DIAL 4", kOld + 3);
    reading.CheckCommandQueue();
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(CommandQueueTest, StaleFileThatCannotBeDeletedIsNeverCarriedOutLater) {
    Drop("stale.kov", "DIAL 1");
    AppendLog("the log exists before the folder may turn read-only");
    {
        // Only the clearing runs under protection. By the time of the poll below the file could be
        // deleted, so what stops the command is what the queue remembered while clearing.
        CUndeletable stuck(m_strFolder, Path("stale.kov"));
        if (!stuck.Done()) {
            GTEST_SKIP() << "this file system cannot make a file undeletable";
        }
        queue.DeleteStaleCommandFiles();
    }
    EXPECT_EQ(CountOf(Log(),
                      "CMainDlg::DeleteStaleCommandFiles. Command file could not be "
                      "deleted and is not carried out: stale.kov"),
              1);
    queue.CheckCommandQueue();
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_TRUE(Exists("stale.kov"));
}

TEST_F(CommandQueueTest, StaleFilesAreDeletedUnexecutedAtStartUp) {
    Drop("a.kov", "DIAL 1");
    Drop("b with spaces.KOV", "ANSR");
    // Written just now. Clearing does not wait for a file to age as a poll does.
    test::WriteFile(Path("fresh.kov"), "HGUP");
    Drop("keep.txt", "DIAL 2");
    queue.DeleteStaleCommandFiles();
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_TRUE(queue.ListCommandFiles().empty());
    EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(CommandQueueTest, NothingIsReadWhileUnregistered) {
    Drop("a.kov", "DIAL 1");
    line.SetRegistered(false);
    queue.CheckCommandQueue();
    EXPECT_TRUE(Exists("a.kov"));

    // Running but unregistered: ticks pass the file by. A probe on the same timer thread
    // ticking as often sees several of the queue's ticks go by (the check cannot fail
    // falsely when it sees fewer).
    queue.StartCommandQueue();
    // Tick runs on the timer thread while the test reads the count, hence the atomic.
    struct CProbe {
        std::atomic<int> ticks{0};
        void Tick() { ++ticks; }
    } probe;
    CMemberTimer<CProbe> probeTimer(&probe, &CProbe::Tick);
    probeTimer.Start(20);
    ASSERT_TRUE(test::WaitFor([&] { return probe.ticks >= 10; }));
    probeTimer.Stop();
    EXPECT_TRUE(Exists("a.kov"));
    EXPECT_TRUE(link.Requests().empty());

    // The queue was not stopped meanwhile, so registering is enough for a later tick to take the
    // file.
    line.SetRegistered(true);
    EXPECT_TRUE(test::WaitFor([&] { return !Dialled().empty(); }));
    EXPECT_EQ(Dialled(), std::vector<std::string>{"1"});
}

TEST_F(CommandQueueTest, StartedQueuePollsOnTheTimerThreadUntilStopped) {
    EXPECT_FALSE(queue.IsRunning());
    queue.StartCommandQueue();
    EXPECT_TRUE(queue.IsRunning());
    Drop("a.kov", "DIAL 1");
    Drop("b.kov", "DIAL 2", kOld + 1);
    ASSERT_TRUE(test::WaitFor([&] { return Dialled().size() == 2; }));
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"1", "2"}));

    queue.StopCommandQueue();
    // A second stop finds nothing running and must change nothing.
    queue.StopCommandQueue();
    EXPECT_FALSE(queue.IsRunning());
    Drop("c.kov", "DIAL 3");
    // No tick runs once Stop has returned, so a file dropped now stays.
    queue.SetPeriod(10);
    EXPECT_TRUE(Exists("c.kov"));
    queue.StartCommandQueue();
    ASSERT_TRUE(test::WaitFor([&] { return Dialled().size() == 3; }));
}

TEST_F(CommandQueueTest, ReadsOnlyABoundedPrefixUpToTheFirstNul) {
    test::WriteFile(Path("big.kov"), "DIAL 1 " + std::string(1 << 20, 'x'));
    EXPECT_EQ(queue.ReadCommandFile(Path("big.kov")).size(), kCommandFileReadLimit);
    // The length has to be given: 6 characters, the NUL and 6 more make 13. Without it the string
    // would end at the NUL and the test would prove nothing.
    test::WriteFile(Path("nul.kov"), std::string("DIAL 1\0DIAL 2", 13));
    EXPECT_EQ(queue.ReadCommandFile(Path("nul.kov")), "DIAL 1");
    // A missing file must throw; an empty result would look like an empty command file.
    EXPECT_THROW(queue.ReadCommandFile(Path("gone.kov")), CGeneralException);
}

TEST_F(CommandQueueTest, CommandLongerThan99CharactersIsCut) {
    // "DIAL 12345 " is 11 characters and the 88 letters bring it to 99, so the cut falls exactly
    // before TAIL.
    Drop("long.kov", "DIAL 12345 " + std::string(88, 'u') + "TAIL");
    queue.CheckCommandQueue();
    const auto sent = link.RequestsOf(RequestMakeCall);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_args[2], std::string(88, 'u'));
}

TEST_F(CommandQueueTest, HundredsOfOddFilesAreAllHandledAndOnlyTableRequestsGoOut) {
    const std::vector<std::string> contents = {std::string("DIAL\0\0\0", 7),
                                               "\r\n\r\n",
                                               "   ",
                                               "ANSR\n",
                                               std::string(5000, 'D'),
                                               "\xff\xfe\xfd\xfc 1 2",
                                               "UDAT",
                                               "dial (1)(2)(3) \x80\x81",
                                               "HGUP 1 2 3 4 5 6 7 8 9"};
    const std::vector<std::string> names = {
        "a b.kov", "tab\t.kov", "new\nline.kov", "\xc3\xa9t\xc3\xa9.kov", "-.kov", "'\"$(x).kov"};
    constexpr int kFiles = 300;
    // The index keeps the names unique. 6 names and 9 contents meet in 18 pairs, repeated over the
    // 300 files, and only seven different times give plenty of ties.
    for (int i = 0; i < kFiles; ++i) {
        Drop(std::to_string(i) + names[i % names.size()], contents[i % contents.size()],
             kOld + i % 7);
    }
    // One file goes per poll, so as many polls as files must empty the folder; a file that needed
    // a second poll would leave one behind.
    for (int i = 0; i < kFiles; ++i) {
        queue.CheckCommandQueue();
    }
    EXPECT_TRUE(queue.ListCommandFiles().empty());
    for (const auto& request : link.Requests()) {
        EXPECT_TRUE(request.m_nType == RequestMakeCall || request.m_nType == RequestAnswerCall ||
                    request.m_nType == RequestClearCall || request.m_nType == RequestAttachUserData)
            << request.m_nType;
    }
    const std::string log = Log();
    EXPECT_EQ(CountOf(log, "CMainDlg::CheckCommandQueue. "), kFiles);
    EXPECT_EQ(CountOf(log, "\r\n"), kFiles);  // odd names never break a line
}

}  // namespace
}  // namespace kova
