#pragma once
// The state every part of the puzzle consults: the game mode, the coin credit, the score and high
// score of the board size being played, the base duration of ball moves, the highest ball seen,
// and the ball colours. Credit and scores live in the stored-value pipeline; they load on first
// read (moving an older installation's plain entries over) and are written at once.
//
// The puzzle in play is one plain value held here: the balls and coins of the board, score, high
// score, credit, level and the level bar's points. The board and the level bar are views of it:
// they apply their moves to this value and animate what the move returned; the getters below read
// it, so there is no second copy of any of these numbers to fall out of step.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/board/BoardShell.h"
#include "game/rules/GameState.h"
#include "game/rules/Puzzle.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardManager;
class LevelManager;
class LocalizationController;
class LocalNotificationController;

class GameDataController : public Cloneable<GameDataController, SingletonBehaviour<GameDataController>> {
  public:
    Color boardItemColor2, boardItemColor4, boardItemColor8, boardItemColor16, boardItemColor32,
        boardItemColor64, boardItemColor128, boardItemColor256, boardItemColor512, boardItemColor1K,
        boardItemColor2K, boardItemColor4K, boardItemColor8K, boardItemColor16K, boardItemColor32K;

  private:
    // Whether the high score and the score of the state are the stored ones of this board size yet.
    bool _highScoreLoaded = false, _scoreLoaded = false;

  public:
    int32_t HighsBoardItemScore = 0;
    float AnimationDuration = 0.35f;

    // Collaborators. The long-lived ones are handed in with this object; the board, the level bar
    // and the screens around them by each main scene that is built (they go with that scene).
    Ref<LocalizationController> localization;
    Ref<LocalNotificationController> notifications;
    Ref<BoardManager> boardManager;
    Ref<LevelManager> levelManager;
    std::shared_ptr<const BoardShell> shell;

  private:
    bool _creditLoaded = false;

  public:
    // The game mode. Read everywhere; changed only through SetGameState.
    GameState gamestate() const { return _gamestate; }
    void SetGameState(GameState mode) { _gamestate = mode; }

    // Raised with the new value whenever it changes; the HUD and the panels listen (they add
    // themselves in Start and leave in OnDestroy) instead of being called back.
    Event<int32_t> ScoreChanged;   // score of the board in play; the high score may have moved too
    Event<int32_t> CreditChanged;  // the credit the player sees
    Event<> BoardChanged;          // the stored board of this size was written
    Event<int32_t> LevelChanged;   // a level-up reached this level

    // ---- properties
    int32_t credit();
    void credit(int32_t value);
    int32_t Score();
    void Score(int32_t value);
    int32_t HighScore();
    void HighScore(int32_t value);

    void InitScoreAndHighScore();
    void SaveScore();
    void SetRemoteConfig();
    void SaveAllState();
    void UpdateCreditAfterUsingBooster(BoosterButtons button);
    bool IsCreditEnoughForUsingBooster(BoosterButtons button);
    bool FirstRateOpen();
    bool IsLevelInterstitialShow();

    // ---- the puzzle in play
    // The state as it stands; the numbers in it may not be loaded from the store yet.
    rules::Puzzle& puzzle() { return _state; }
    const rules::Puzzle& puzzle() const { return _state; }
    // The state a move starts from: credit, score and high score loaded first, so that a move adds
    // to the stored values and not to zero.
    rules::Puzzle& MoveStart();
    // A merge (a traced path or the Merge booster) has been applied to the state: a new high score
    // goes to the leaderboard, score, high score and credit are stored with the move, and the HUD
    // hears of them. The coins the merge paid count in the stored credit at once; the player sees
    // each one arrive when its flight lands on the coin button.
    void Merged(const rules::MergeResult& merged);

    // ---- a move is one commit
    // While a move is open, the credit, score and high score it writes stay in memory, and the
    // board it ends with is held too; when the last open move ends, all of them are written and
    // the store is flushed once. A kill at any moment so leaves the whole game from before the
    // move or the whole game from after it. A flush by anyone else in between writes the game
    // from before the move.
    class MoveScope {
      public:
        explicit MoveScope(GameDataController* data);
        ~MoveScope();
        MoveScope(MoveScope&& o) noexcept : data_(std::move(o.data_)) { o.data_.reset(); }
        MoveScope(const MoveScope&) = delete;
        MoveScope& operator=(const MoveScope&) = delete;
        MoveScope& operator=(MoveScope&&) = delete;

      private:
        Ref<GameDataController> data_;
    };
    MoveScope OpenMove() { return MoveScope(this); }
    bool moveOpen() const { return _openMoves > 0; }
    // The state's board with its level and bar: written with the move that is open, or at once
    // when none is. A board without balls (a new game's) is stored as no saved board.
    void StoreBoard();
    // `count` coins paid outside a move on the board (a payout): they count in the stored credit
    // at once, but the player sees each one arrive when its flight lands on the coin button.
    void CoinsCollected(int count);
    void CoinLanded();
    // `count` coins of those in flight arrive at once (a payout's flight of coin sprites).
    void CoinsLanded(int count);

    struct BoosterInfo {
        int32_t price = 0;
        int32_t unlockLevel = 0;
        std::string name;
    };
    // Price, unlock level and display name of a booster, read from the tunables now.
    static BoosterInfo BoosterOf(BoosterButtons button);
    // The board side the scores belong to (BoardManager's row, 5 without a board).
    int BoardSide() const;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool ispaused) override;

  private:
    void BeginMove() { ++_openMoves; }
    void EndMove();
    void WriteCredit();
    void WriteScores();
    void Flush();
    void LoadScore();
    void LoadHighScore();
    void ShowReachLevelText(int level, const std::string& boosterName);
    void CoinsInFlight(int32_t paid);

    rules::Puzzle _state;
    GameState _gamestate = GameState::Paused;
    int _openMoves = 0;
    bool _creditDirty = false, _scoresDirty = false;
    int32_t _coinsInFlight = 0;
    // The board as StoreBoard found it, until the move ends.
    struct PendingBoard {
        int side = 0;
        std::string values, coins;
        float mergeCount = 0;
        int32_t level = 1;
    };
    std::optional<PendingBoard> _pendingBoard;
};

}  // namespace vimo
