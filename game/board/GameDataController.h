#pragma once
// The state every part of the puzzle consults: the game mode, the coin credit, the score and high
// score of the board size being played, the base duration of ball moves, the highest ball seen,
// and the ball colours. Credit and scores live in the stored-value pipeline; they load on first
// read (moving an older installation's plain entries over) and are written at once.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/board/GameState.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class GameDataController : public SingletonBehaviour<GameDataController> {
  public:
    Color boardItemColor2, boardItemColor4, boardItemColor8, boardItemColor16, boardItemColor32,
        boardItemColor64, boardItemColor128, boardItemColor256, boardItemColor512, boardItemColor1K,
        boardItemColor2K, boardItemColor4K, boardItemColor8K, boardItemColor16K, boardItemColor32K;

  private:
    std::optional<int32_t> _highScore, _score;

  public:
    int32_t HighsBoardItemScore = 0;
    float AnimationDuration = 0.35f;

  private:
    std::optional<int32_t> _credit;

  public:
    GameState gamestate = GameState::Paused;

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

    struct BoosterInfo {
        int32_t price = 0;
        int32_t unlockLevel = 0;
        std::string name;
    };
    // Price, unlock level and display name of a booster, read from the tunables now.
    static BoosterInfo BoosterOf(BoosterButtons button);
    // The board side the scores belong to (BoardManager's row, 5 without a board).
    static int BoardSide();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool ispaused) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  private:
    void LoadScore();
    void LoadHighScore();
    void ShowReachLevelText(int level, const std::string& boosterName);
};

}  // namespace vimo
