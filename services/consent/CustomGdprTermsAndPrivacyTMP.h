#pragma once
// Clickable links in a rich label. The label's text is given as markup in which each link is
// <link="URL">label</link>; the label shows it without the link tags, broken into lines that fit
// its width, and a tap on a link's words opens its URL in the browser. A tap elsewhere does
// nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Text.h"

namespace vimo {

class CustomGdprTermsAndPrivacyTMP : public Component, public IPointerClickHandler {
  public:
    struct Span {
        std::string text;
        std::string link;  // empty outside a link
    };
    // Splits markup into plain and linked runs; an unclosed or malformed link tag is shown as text.
    static std::vector<Span> ParseLinks(std::string_view markup);

    struct LinkBox {
        std::string link;
        Rect box;  // in the label's local space
    };

    void Awake() override;
    void SetMarkup(std::string_view markup);
    // The link at a point of the label's local space, or empty.
    std::string FindIntersectingLink(Vec2 localPoint) const;
    void OnPointerClick(PointerEventData& e) override;
    const std::vector<LinkBox>& linkBoxes() const { return _boxes; }

  private:
    Ref<Text> _tmp;
    std::vector<LinkBox> _boxes;
};

}  // namespace vimo
