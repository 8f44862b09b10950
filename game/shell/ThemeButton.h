#pragma once
// One theme in the theme panel: a three-ball preview on the theme's background, a price tag while
// the theme is neither owned nor free, and a check mark on the current theme.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vimo {

class Button;
class Image;
class Text;
struct Theme;
class ThemeManager;

class ThemeButton : public Cloneable<ThemeButton> {
  public:
    Image* Ball_2 = nullptr;
    Image* Ball_4 = nullptr;
    Image* Ball_8 = nullptr;
    Button* button = nullptr;
    const Theme* theme = nullptr;
    Image* BgImage = nullptr;
    Image* CheckMark = nullptr;
    int Index = 0;
    Text* cost = nullptr;
    Image* CostBg = nullptr;
    bool isFree = false;
    // The panel's manager, handed in by the builder: the theme list, and the sounds, the credit
    // and the shop it was given.
    Ref<ThemeManager> manager;

    void Start() override;
    void setThemeButton();
    bool IsOpen() const;
    void HandleClick();

  private:
    void CheckOnlyThis();
};

}  // namespace vimo
