#pragma once
// A label. The font comes from the font chain: the role picks the family (title or body), the
// language picks the script's face where the text alone cannot tell (Japanese and Chinese share
// characters), and characters the face lacks fall back along the chain. Right-to-left text is
// shaped and reordered by the text library. Rich text adds colour tags and the inline <sprite=N>;
// a label that uses them breaks lines only at '\n' (cost labels and captions are one line).
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontRole.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITypes.h"

namespace vimo {

enum class FontStyle { Normal, Bold };

class Text : public Cloneable<Text, Graphic> {
  public:
    Text() { raycastTarget = false; }  // labels let the pointer reach the button or ball below

    std::string text;
    FontRole fontRole = FontRole::Body;
    std::string fontFamily;  // overrides the role's family when set
    FontStyle fontStyle = FontStyle::Normal;
    float fontSize = 40;  // reference units (the canvas scales it to pixels)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // break lines at the rect's width; otherwise one line per '\n'
    bool richText = true;
    float lineSpacing = 1;
    std::vector<Sprite> sprites;  // pictures for <sprite=N>, drawn one line-height tall
    std::string language;         // e.g. "ja", "ar", "th"; empty: decided from the characters
    // A rim of `outlineColor` `outlineWidth` reference units wide around the glyphs (none at 0), so
    // the label reads over any background: the label drawn in that colour at eight offsets under
    // itself. Labels with inline pictures or several colours are drawn without it.
    Color outlineColor = Color::black();
    float outlineWidth = 0;

    void Populate(DrawList& out, const DrawContext& ctx) const override;
};

}  // namespace vimo
