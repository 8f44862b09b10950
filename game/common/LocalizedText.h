#pragma once
// Put on a label's node next to its Text: when it starts (and after every change of language) the
// label shows the table's text for `key`. A label tagged "title" also takes the title font of the
// language.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace vimo {

class LocalizedText : public Cloneable<LocalizedText> {
  public:
    std::string key;
    std::string Texttag;  // "title": the font follows the language
    std::string perfont;  // kept for scene data; not used

    void Start() override;
    // Fetches the text again; does nothing without a Text on the node or a LocalizationController.
    void Refresh();
};

}  // namespace vimo
