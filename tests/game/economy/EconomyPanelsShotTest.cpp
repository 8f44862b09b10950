// The economy's panels drawn offscreen in English, Arabic, Japanese and the long pseudo language.
// Set VIMO_SHOTS to a folder to keep the pictures. Every label's text must fit its rect: a label
// the renderer would have to squeeze or cut shows as an overflow here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/RateController.h"
#include "game/ui/LocalizationController.h"
#include "tests/engine/backend/OffscreenFrame.h"

namespace vimo {
namespace {

using testing::OffscreenFrame;

const char* kLanguages[] = {"en", "ar", "ja", "qps"};

void Save(OffscreenFrame& f, const std::string& name) {
    f.world.Frames(1);
    if (const char* dir = std::getenv("VIMO_SHOTS"); dir && *dir) {
        std::filesystem::create_directories(dir);
        f.display->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
}

// Every visible label is drawn within its own rect, wider labels included.
void ExpectLabelsFit(OffscreenFrame& f, Node* root) {
    std::vector<Text*> labels;
    root->GetComponentsInChildren<Text>(labels);
    for (Text* t : labels) {
        if (t->text.empty()) continue;
        SCOPED_TRACE(t->node()->path() + ": " + t->text);
        TextRequest req;
        req.text = t->text;
        req.language = t->language.empty() ? "en" : t->language;
        req.role = t->fontRole;
        req.family = t->fontFamily;
        req.pixelSize = static_cast<int>(t->fontSize);
        const Vec2 size = t->node()->rectSize();
        if (t->text.find('<') != std::string::npos)
            continue;  // tags and sprites are measured by the renderer
        req.wrapWidth = t->wrap ? static_cast<int>(size.x) : 0;
        const RenderedText& img = f.text.Render(req);
        EXPECT_LE(img.width, size.x + 1) << "wider than its rect";
        EXPECT_LE(img.height, size.y + 1) << "taller than its rect";
    }
}

TEST(EconomyPanelsShot, DailyGiftInFourLanguages) {
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        DailyGiftController* gift = EconomyPanels::BuildDailyGift(f.world.runtime, f.canvas);
        loc->language = lang;
        loc->LoadLocalizationData();
        // Only the panel is of interest here: no check, no web request.
        gift->setEnabled(false);
        f.world.Frames(1);
        loc->RefreshAllLabels();
        gift->CollectButton->localScale = {0, 0, 0};
        gift->DoubleCollectButton->localScale = {0, 0, 0};
        gift->animateButtons();
        gift->OpenDailyGiftPanel();
        f.world.Step(0.6f);
        Save(f, std::string("dailygift_pick_") + lang);
        gift->SelectDailyGift(1);
        f.world.Step(4.5f);
        gift->DoubleCollectButton->SetActive(true);
        gift->DoubleCollectButton->localScale = {1, 1, 1};
        f.world.Frames(1);
        Save(f, std::string("dailygift_open_") + lang);
        ExpectLabelsFit(f, gift->DailyGiftPanel);
    }
}

TEST(EconomyPanelsShot, RatePanelInFourLanguages) {
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        RateController* rate = EconomyPanels::BuildRate(f.world.runtime, f.canvas);
        loc->language = lang;
        loc->LoadLocalizationData();
        f.world.Frames(1);
        loc->RefreshAllLabels();
        rate->OpenRatePanel();
        rate->ClickStarButton(4);
        rate->ShowNote("share_copied");
        f.world.Step(0.6f);
        Save(f, std::string("rate_") + lang);
        ExpectLabelsFit(f, rate->RatePanel);
        ExpectLabelsFit(f, rate->NoteText->node());
    }
}

}  // namespace
}  // namespace vimo
