#pragma once
// One ball: its slot, value and coin, its label and colour, the pointer events it hands to the
// tracing and to the booster taps, and every animation of a single ball.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Sprite.h"

namespace vimo {

class BoardManager;
class GameDataController;
class LevelManager;
class SoundManager;
class TraceManager;
class Image;
class Node;
class Text;

class BoardItem : public Cloneable<BoardItem>,
                  public IPointerDownHandler,
                  public IPointerEnterHandler,
                  public IPointerUpHandler,
                  public IPointerExitHandler,
                  public IPointerClickHandler {
  public:
    int32_t row = 0, column = 0;
    int32_t amount = 2;
    Text* amountofUI = nullptr;
    bool hasCoin = false;
    Node* coin = nullptr;
    Image* innerCircle = nullptr;
    Sprite KImage, DefaultImage;
    Color color;
    // Collaborators, handed in by the scene builder on the ball template and copied with every ball.
    Ref<BoardManager> boardManager;
    Ref<TraceManager> traceManager;
    Ref<GameDataController> gameData;
    Ref<LevelManager> levelManager;
    Ref<SoundManager> soundManager;

    void setAmountAndUI();
    void AddMeAnimation();
    void AnimateAfterMerge();
    void Popup();
    void MoveDown(int toX, int toY);
    void MoveDown();
    void Move();
    void MoveForShuffle();
    void GainCoin();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDestroy() override;

    void RemapReferences(const CloneMap& map) override;

  private:
    Routine NewHighestEffect();
};

}  // namespace vimo
