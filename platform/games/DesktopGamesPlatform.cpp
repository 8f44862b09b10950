/*
 * Keeps a player's sign-in and best scores in a local SQLite database and draws the sign-in and
 * leaderboard dialogs. Activate posts Open, which loads the stored state into memory, so it
 * belongs before a silent Authenticate that should find an earlier sign-in. Work on the open
 * database runs in tasks posted to worker_, while the dialogs are built in the calling thread. The
 * two sides meet in scores_ and signedInBefore_, which are guarded by mutex_. Without a database
 * the same paths go on with the memory copy alone.
 */
#include "platform/games/DesktopGamesPlatform.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/common/Settings.h"

namespace vimo::platform {

namespace {

// Tries the password database, then USER, then a fixed word. Empty names are passed over, so the
// result is never empty. Returning a std::string copies the name out of storage that a later
// getpwuid call may overwrite.
std::string LoginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

const Color kInk{0.1f, 0.1f, 0.12f, 1};
const Color kBlue = Color::FromRGBA8(0x1A, 0x73, 0xE8);

Node* Panel(Runtime& rt, const char* name, Node* parent, Vec2 pos, Vec2 size, Color color) {
    Node* node = rt.CreateNode(name, parent);
    node->anchoredPosition = pos;
    node->sizeDelta = size;
    node->AddComponent<Image>()->color = color;
    return node;
}

// Text is centred unless told otherwise; leaderboard rows pass left for names and right for
// scores, so that the columns line up.
Text* Label(Runtime& rt, Node* parent, Vec2 pos, Vec2 size, const std::string& text, float fontSize,
            Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Node* node = rt.CreateNode("Label", parent);
    node->anchoredPosition = pos;
    node->sizeDelta = size;
    auto* t = node->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

// The zero size combined with anchors at opposite corners makes the panel cover the whole canvas.
Node* Dimmer(Runtime& rt, const char* name, Node* canvas) {
    Node* root = Panel(rt, name, canvas, {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f});
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    return root;
}

}  // namespace

// Sets usable defaults first and lets the settings replace them, so even the early return gives a
// database path and a player name. The list of leaderboards is then empty, and ReportScore answers
// false for any id.
DesktopGamesOptions DesktopGamesOptions::Load(const std::filesystem::path& dataFolder) {
    DesktopGamesOptions o;
    o.database = dataFolder / "games.sqlite";
    o.playerName = LoginName();
    std::string where;
    const auto s = SettingsSection("leaderboards", &where);
    if (!s.is_object()) {
        Debug::LogError("DesktopGamesPlatform: cannot read " + where + "; no leaderboards");
        return o;
    }
    // An entry without a text id is left out, since scores are stored under that id. A missing
    // title becomes empty. The order here is the order on screen.
    for (const auto& b : s.value("boards", nlohmann::json::array()))
        if (b.is_object() && b.value("id", nlohmann::json()).is_string())
            o.leaderboards.push_back({b["id"].get<std::string>(), b.value("title", std::string())});
    // An empty playerName counts as not set and keeps the login name.
    if (auto d = s.value("desktop", nlohmann::json::object()); d.is_object()) {
        const std::string name = d.value("playerName", std::string());
        if (!name.empty()) o.playerName = name;
    }
    return o;
}

DesktopGamesPlatform::DesktopGamesPlatform(Runtime& runtime, DesktopGamesOptions options)
    : runtime_(runtime), options_(std::move(options)) {
    runtime_.SetService<GamesPlatform>(this);
}

DesktopGamesPlatform::~DesktopGamesPlatform() {
    // Posted tasks use db_ and this object, so they have to finish before the database is closed.
    worker_.Drain();
    if (db_) sqlite3_close(db_);
    if (runtime_.GetService<GamesPlatform>() == this) runtime_.SetService<GamesPlatform>(nullptr);
}

// For statements whose rows are of no interest. SQLite allocates the error text, so it is released
// with sqlite3_free, which accepts null.
bool DesktopGamesPlatform::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    Debug::LogError(std::string("DesktopGamesPlatform: ") + (error ? error : "SQLite error"));
    sqlite3_free(error);
    return false;
}

// A database that cannot be opened leaves the service working from memory for the run, which is
// logged: sign-in and scores are then forgotten at exit.
void DesktopGamesPlatform::Open() {
    // The error_code overload keeps a failure from throwing; an unusable folder then shows up as a
    // failure to open the database.
    std::error_code ec;
    std::filesystem::create_directories(options_.database.parent_path(), ec);
    if (sqlite3_open(options_.database.c_str(), &db_) != SQLITE_OK) {
        // The message is read from the handle before closing it. SQLite usually returns a handle
        // even when opening fails, and that handle still has to be closed.
        Debug::LogError("DesktopGamesPlatform: cannot open " + options_.database.string() + ": " +
                        sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to 2000 milliseconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    // CHECK(id = 1) limits the profile to one row. The primary key over leaderboard and player
    // allows one score for each pair, and the ON CONFLICT clause in ReportScore depends on it.
    if (!Exec("PRAGMA journal_mode=WAL;"
              "CREATE TABLE IF NOT EXISTS profile(id INTEGER PRIMARY KEY CHECK(id = 1), name TEXT NOT NULL,"
              " signedIn INTEGER NOT NULL);"
              "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
              " score INTEGER NOT NULL, PRIMARY KEY(leaderboard, player));")) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_stmt* st = nullptr;
    // Scores may be called from another thread while the stored rows are being loaded.
    std::lock_guard lock(mutex_);
    // On a first run there is no row, and signedInBefore_ keeps its value.
    if (sqlite3_prepare_v2(db_, "SELECT signedIn FROM profile WHERE id = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        signedInBefore_ = sqlite3_column_int(st, 0) == 1;
    // Finalizing a null statement does nothing, so this also holds when the prepare failed.
    sqlite3_finalize(st);
    // Both text columns are declared NOT NULL, which is why their values are used as keys without
    // a null check.
    if (sqlite3_prepare_v2(db_, "SELECT leaderboard, player, score FROM scores", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            scores_[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))]
                   [reinterpret_cast<const char*>(sqlite3_column_text(st, 1))] = sqlite3_column_int64(st, 2);
    sqlite3_finalize(st);
}

// Later calls do nothing, so Open is posted once. Posting it keeps file access out of the caller's
// thread.
void DesktopGamesPlatform::Activate(bool debugLog) {
    if (activated_) return;
    activated_ = true;
    if (debugLog) Debug::Log("DesktopGamesPlatform: " + options_.database.string());
    worker_.Post([this] { Open(); });
}

std::string DesktopGamesPlatform::UserName() const { return authenticated_ ? options_.playerName : ""; }

// A silent call, or one made when already signed in, answers from the stored state without a
// dialog. On a first start Authenticate(true, ...) reports false; after the player has pressed
// "Sign in", the same call at the next start reports true, provided the profile row was stored.
void DesktopGamesPlatform::Authenticate(bool silent, Callback onDone) {
    if (silent || authenticated_) {
        worker_.Post([this, cb = std::move(onDone)] {
            bool ok;
            {
                // The inner block releases the mutex before the callback runs; a callback that
                // called Scores would otherwise wait for a lock its own thread holds.
                std::lock_guard lock(mutex_);
                ok = signedInBefore_;
            }
            if (ok) authenticated_ = true;
            // Reports authenticated_ rather than ok, so a player who is already signed in stays so
            // whatever the stored flag says.
            if (cb) cb(authenticated_.load());
        });
        return;
    }
    if (dialog_) {  // one dialog at a time: a second request fails
        worker_.Post([cb = std::move(onDone)] {
            if (cb) cb(false);
        });
        return;
    }
    Node* root = Dimmer(runtime_, "GamesSignInDialog", Canvas());
    Node* card = Panel(runtime_, "Card", root, {0, 0}, {900, 760}, Color::white());
    Label(runtime_, card, {0, 250}, {820, 110}, "Vimo Games", 64, kInk)->fontRole = FontRole::Title;
    Label(runtime_, card, {0, 90}, {820, 180},
          "Sign in as " + options_.playerName + " to keep your best scores on the leaderboards.", 40, kInk);
    Node* yes = Panel(runtime_, "GamesSignInButton", card, {0, -120}, {720, 130}, kBlue);
    Label(runtime_, yes, {0, 0}, {720, 130}, "Sign in", 48, Color::white());
    Node* no = Panel(runtime_, "GamesNotNowButton", card, {0, -280}, {720, 130}, Color{0.9f, 0.9f, 0.92f, 1});
    Label(runtime_, no, {0, 0}, {720, 130}, "Not now", 48, kInk);
    auto done = std::make_shared<Callback>(std::move(onDone));
    // The dialog closes on the click, and the storing and the callback follow on the worker. "Not
    // now" writes nothing, so a later call that is not silent asks again.
    auto answer = [this, done](bool signIn) {
        CloseDialog(dialog_);
        worker_.Post([this, signIn, cb = std::move(*done)] {
            if (signIn) {
                if (db_) {
                    sqlite3_stmt* st = nullptr;
                    // The fixed id 1 makes this replace the earlier profile instead of adding a
                    // second one.
                    if (sqlite3_prepare_v2(
                            db_, "INSERT OR REPLACE INTO profile(id, name, signedIn) VALUES(1, ?, 1)", -1,
                            &st, nullptr) == SQLITE_OK) {
                        sqlite3_bind_text(st, 1, options_.playerName.c_str(), -1, SQLITE_TRANSIENT);
                        sqlite3_step(st);
                    }
                    sqlite3_finalize(st);
                }
                // Taken after the database work, so readers do not wait on the disk, and released
                // at the end of this block, before the callback.
                std::lock_guard lock(mutex_);
                signedInBefore_ = true;
                authenticated_ = true;
            }
            if (cb) cb(signIn);
        });
        *done = nullptr;
    };
    yes->AddComponent<Button>()->onClick += [answer] { answer(true); };
    no->AddComponent<Button>()->onClick += [answer] { answer(false); };
    dialog_ = root;
}

void DesktopGamesPlatform::ReportScore(int64_t score, const std::string& leaderboardId, Callback onDone) {
    // An id missing from the settings is refused, so no scores gather under a board that is never
    // drawn.
    const bool known = std::any_of(options_.leaderboards.begin(), options_.leaderboards.end(),
                                   [&](const DesktopLeaderboard& b) { return b.id == leaderboardId; });
    worker_.Post([this, score, leaderboardId, known, cb = std::move(onDone)] {
        // Sign-in is tested when the task runs, not when the score was reported.
        bool ok = known && authenticated_;
        if (ok && db_) {
            sqlite3_stmt* st = nullptr;
            // Keeps the higher score: with 120 stored, a report of 90 leaves 120 and a report of
            // 150 replaces it. Either way the callback gets true.
            ok = sqlite3_prepare_v2(
                     db_,
                     "INSERT INTO scores(leaderboard, player, score) VALUES(?, ?, ?) "
                     "ON CONFLICT(leaderboard, player) DO UPDATE SET score = max(score, excluded.score)",
                     -1, &st, nullptr) == SQLITE_OK;
            if (ok) {
                // SQLite numbers parameters from 1, and SQLITE_TRANSIENT makes it take its own
                // copy of the text.
                sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, options_.playerName.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(st, 3, score);
                ok = sqlite3_step(st) == SQLITE_DONE;
            }
            sqlite3_finalize(st);
        }
        // Memory changes only after the database has accepted the score; with no database, memory
        // alone takes it.
        if (ok) {
            std::lock_guard lock(mutex_);
            auto& best = scores_[leaderboardId][options_.playerName];
            best = std::max(best, score);
        }
        if (cb) cb(ok);
    });
}

// Copies the entries under the lock and sorts the copy after releasing it. An unknown id gives an
// empty list and, through find, adds nothing to scores_.
std::vector<DesktopGamesPlatform::Entry> DesktopGamesPlatform::Scores(
    const std::string& leaderboardId) const {
    std::vector<Entry> out;
    {
        std::lock_guard lock(mutex_);
        if (auto it = scores_.find(leaderboardId); it != scores_.end())
            for (const auto& [player, score] : it->second) out.push_back({player, score});
    }
    // Highest score first; players with equal scores keep the order in which they were copied.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    return out;
}

// Inside this class the method's name hides the engine's Canvas type, hence the vimo::
// qualification. Both dialogs share this one canvas, which is kept across scene loads.
Node* DesktopGamesPlatform::Canvas() {
    if (!canvas_) {
        vimo::Canvas* c = vimo::Canvas::Create(runtime_, "GamesServiceCanvas");
        c->sortingOrder = 1050;
        runtime_.DontDestroyOnLoad(c->node());
        canvas_ = c->node();
    }
    return canvas_.get();
}

// Takes the reference itself, so it serves dialog_ and board_ alike; resetting it is what allows
// that dialog to open again.
void DesktopGamesPlatform::CloseDialog(Ref<Node>& which) {
    if (which) runtime_.Destroy(which.get(), true);
    which.reset();
}

// Draws the scores as they stand at this moment; a score reported while the board is open appears
// the next time it is opened.
void DesktopGamesPlatform::ShowLeaderboardUI() {
    if (board_) return;
    Node* root = Dimmer(runtime_, "GamesLeaderboards", Canvas());
    const float rowHeight = 70;
    const int rowsShown = 8;
    // One board takes 150 + 70 * 8 = 710 units, so two boards make a card of 260 + 1420 = 1680,
    // with the heading at y = 840 - 90 = 750.
    const float boardHeight = 150 + rowHeight * rowsShown;
    const float cardHeight = 260 + boardHeight * static_cast<float>(options_.leaderboards.size());
    Node* card = Panel(runtime_, "Card", root, {0, 0}, {940, cardHeight}, Color::white());
    float y = cardHeight / 2 - 90;
    Label(runtime_, card, {0, y}, {840, 110}, "Leaderboards", 64, kInk)->fontRole = FontRole::Title;
    y -= 120;
    for (const auto& board : options_.leaderboards) {
        Label(runtime_, card, {0, y}, {840, 80}, board.title, 48, kBlue)->fontStyle = FontStyle::Bold;
        y -= 80;
        const auto entries = Scores(board.id);
        if (entries.empty()) {
            Label(runtime_, card, {0, y}, {840, rowHeight}, "No scores yet", 38, kInk);
        }
        // Entries arrive sorted, so these are the best eight; a player in ninth place gets no row.
        for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(rowsShown); ++i) {
            const float rowY = y - rowHeight * static_cast<float>(i);
            const bool self = entries[i].player == options_.playerName;
            // The highlight is 6 units lower than the row, which leaves a narrow gap between rows.
            if (self)
                Panel(runtime_, "Self", card, {0, rowY}, {840, rowHeight - 6}, Color{0.91f, 0.95f, 1, 1});
            Label(runtime_, card, {-360, rowY}, {100, rowHeight}, std::to_string(i + 1), 38, kInk);
            Label(runtime_, card, {-60, rowY}, {480, rowHeight}, entries[i].player, 38, kInk,
                  TextAnchor::MiddleLeft);
            Label(runtime_, card, {300, rowY}, {220, rowHeight}, std::to_string(entries[i].score), 38, kInk,
                  TextAnchor::MiddleRight);
        }
        // The title has already used 80 of the 710 units. The remaining 630 are skipped even when
        // there are fewer rows, which matches the height computed for the card.
        y -= boardHeight - 80;
    }
    // Positions are measured from the card's centre: at a height of 1680 this gives y = -740, 100
    // above the lower edge.
    Node* close =
        Panel(runtime_, "GamesLeaderboardsClose", card, {0, -cardHeight / 2 + 100}, {600, 120}, kBlue);
    Label(runtime_, close, {0, 0}, {600, 120}, "Close", 48, Color::white());
    close->AddComponent<Button>()->onClick += [this] { CloseDialog(board_); };
    board_ = root;
}

}  // namespace vimo::platform
