#pragma once
// The games service on the desktop: a local player profile and one leaderboard per board, kept in
// an SQLite file of the data folder, with dialogs of our own. Silent sign-in succeeds when the
// profile was signed in before; interactive sign-in asks the player in a dialog ("Sign in" or
// "Not now") and remembers the answer. Scores keep each player's best per leaderboard. The
// database is worked on one thread of this object; callbacks come from that thread.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "platform/common/CallbackThreads.h"
#include "platform/games/GamesPlatform.h"

struct sqlite3;

namespace vimo {
class Node;
class Runtime;
}  // namespace vimo

namespace vimo::platform {

struct DesktopLeaderboard {
    std::string id, title;
};

struct DesktopGamesOptions {
    std::filesystem::path database;  // e.g. <data folder>/games.sqlite
    std::vector<DesktopLeaderboard> leaderboards;
    std::string playerName;  // the local profile's name
    // The leaderboards of settings "leaderboards" -> "boards" and the desktop user's login name
    // (or "leaderboards" -> "desktop" -> "playerName" when set).
    static DesktopGamesOptions Load(const std::filesystem::path& dataFolder);
};

class DesktopGamesPlatform : public GamesPlatform {
  public:
    DesktopGamesPlatform(Runtime& runtime, DesktopGamesOptions options);
    ~DesktopGamesPlatform() override;

    void Activate(bool debugLog) override;
    bool IsAuthenticated() const override { return authenticated_.load(); }
    std::string UserName() const override;
    void Authenticate(bool silent, Callback onDone) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, Callback onDone) override;
    void ShowLeaderboardUI() override;

    struct Entry {
        std::string player;
        int64_t score = 0;
    };
    // Best first.
    std::vector<Entry> Scores(const std::string& leaderboardId) const;
    // What is on screen: the sign-in dialog ("GamesSignInDialog", buttons "GamesSignInButton" and
    // "GamesNotNowButton") or the leaderboards ("GamesLeaderboards", "GamesLeaderboardsClose").
    Node* dialog() const { return dialog_.get(); }
    Node* leaderboards() const { return board_.get(); }
    void Drain() { worker_.Drain(); }

  private:
    Node* Canvas();
    void Open();  // worker
    bool Exec(const char* sql);
    void CloseDialog(Ref<Node>& which);

    Runtime& runtime_;
    DesktopGamesOptions options_;
    std::atomic<bool> authenticated_{false};
    mutable std::mutex mutex_;  // scores_, signedInBefore_
    std::map<std::string, std::map<std::string, int64_t>> scores_;
    bool signedInBefore_ = false;
    bool activated_ = false;
    sqlite3* db_ = nullptr;  // worker thread only
    Ref<Node> canvas_, dialog_, board_;
    CallbackThreads worker_{1, 13};
};

}  // namespace vimo::platform
