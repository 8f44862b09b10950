#pragma once
// A label whose Arabic text is fixed in the scene (not from the table): when it starts, its Text
// shows `text` in the display form the renderer draws left to right.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace vimo {

class FixGUITextCS : public Cloneable<FixGUITextCS> {
  public:
    std::string text;
    bool tashkeel = true;      // keep the vowel marks
    bool hinduNumbers = true;  // write digits as Eastern Arabic digits

    void Start() override;
};

}  // namespace vimo
