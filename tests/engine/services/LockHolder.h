#pragma once
// Another process holding an SQLite file with an exclusive lock, as a second copy of the game (or any
// other program) can. A separate process, because POSIX drops a process's file locks as soon as it
// closes any descriptor of that file, which a test reading the file's bytes would do.
//
//     LockHolder holder(file);   // returns once the lock is held
//     ...
//     holder.Release();          // or let it go out of scope
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vimo {

class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            // Exclusive locking mode and a write: no other connection may even read until it ends.
            char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db,
                                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "CREATE TABLE IF NOT EXISTS held (x); INSERT INTO held VALUES (1);",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
            if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
            char go = 0;
            if (::read(release[0], &go, 1) < 0) ::_exit(2);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = 0;
        if (pid_ < 0 || ::read(ready[0], &ok, 1) != 1 || !ok) ADD_FAILURE() << "the lock could not be taken";
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Ends the transaction and the connection, and waits for the holder to exit.
    void Release() {
        if (pid_ <= 0) return;
        char go = 1;
        if (::write(release_, &go, 1) != 1) ADD_FAILURE() << "cannot reach the lock holder";
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

  private:
    pid_t pid_ = 0;
    int release_ = -1;
};

}  // namespace vimo
