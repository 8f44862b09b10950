#pragma once
// The tutorial's ball: a reduced board ball that knows its slot on the tutorial grid, draws one
// of the five values a lesson can produce, hands its pointer events to the tutorial's tracing and
// owns the animations the lessons use.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace vimo {

class BoardManagerForTutorial;
class GameDataController;
class Image;
class Text;
class TraceManagerForTutorial;

class BoardItem1 : public Cloneable<BoardItem1>,
                   public IPointerDownHandler,
                   public IPointerEnterHandler,
                   public IPointerUpHandler {
  public:
    int32_t row = 0, column = 0;
    int32_t amount = 2;
    Text* amountofUI = nullptr;
    Image* innerCircle = nullptr;
    Color color;
    // The lesson's board and trace, handed in by the tutorial's scene builder on the ball template.
    Ref<BoardManagerForTutorial> boardManager;
    Ref<TraceManagerForTutorial> traceManager;
    Ref<GameDataController> gameData;  // null on the very first launch
    Color color2, color4, color8, color16, color32;

    void setAmountAndUI();
    void AddMeAnimation();
    void AnimateAfterMerge();
    void MoveDown(int toX, int toY);
    void Move();
    void Popup();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDestroy() override;

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace vimo
