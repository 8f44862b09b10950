#pragma once
// Runs part of a test as an ordinary user. Permission bits mean nothing to root, so a test of a file
// the game may not read or write forks a child that drops to the user "nobody" first; as any other
// user the body runs in a child as it is. The body uses the usual EXPECT/ASSERT macros: the child's
// failures are printed by GoogleTest there and reported here through its exit status.
//
//     Unprivileged user;
//     user.Own(folder);                    // the files the body should own
//     fs::permissions(file, fs::perms::owner_read);
//     user.Run([&] { ...checks... });
//     VIMO_SKIP_IF_PRIVILEGED(user);       // when the child could not drop root
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace vimo {

class Unprivileged {
  public:
    static constexpr uid_t kNobody = 65534;

    bool root() const { return ::geteuid() == 0; }
    uid_t uid() const { return root() ? kNobody : ::geteuid(); }
    gid_t gid() const { return root() ? kNobody : ::getegid(); }

    // Hands a file or folder (and what is inside) to the user the body runs as.
    void Own(const std::filesystem::path& path) const {
        if (!root()) return;
        if (::chown(path.c_str(), uid(), gid()) != 0) ADD_FAILURE() << "chown " << path;
        if (std::filesystem::is_directory(path))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (::chown(entry.path().c_str(), uid(), gid()) != 0)
                    ADD_FAILURE() << "chown " << entry.path();
    }

    // Runs `body` in a child process as the ordinary user. When the child cannot drop root the body
    // does not run and skipped() says so.
    void Run(const std::function<void()>& body) {
        std::fflush(stdout);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (root() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(kCannotDrop);
            if (::geteuid() == 0) ::_exit(kCannotDrop);
            // Only the body's own failures count, not those of the test before the fork.
            const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int before = result->total_part_count();
            body();
            bool failed = false;
            for (int i = before; i < result->total_part_count(); ++i)
                failed |= result->GetTestPartResult(i).failed();
            std::fflush(stdout);
            ::_exit(failed ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended with signal " << WTERMSIG(status);
        skipped_ = WEXITSTATUS(status) == kCannotDrop;
        if (!skipped_) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see above)";
        }
    }
    bool skipped() const { return skipped_; }

  private:
    static constexpr int kCannotDrop = 77;
    bool skipped_ = false;
};

// Skips the current test with a clear message when the suite could not run a part as an ordinary user.
#define VIMO_SKIP_IF_PRIVILEGED(user)                                                                     \
    if ((user).skipped())                                                                                 \
    GTEST_SKIP() << "cannot drop root privileges here (setuid to nobody refused), so permissions cannot " \
                    "be tested"

}  // namespace vimo
