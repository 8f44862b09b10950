#pragma once
// Looking at the shell's panels: an offscreen frame in a chosen language, saving the picture when
// VIMO_SHOTS names a folder, and a check that every label's text fits its rect (a label that would
// spill over its button or card fails here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "tests/engine/backend/OffscreenFrame.h"

namespace vimo::testing {

inline const char* const kShotLanguages[] = {"en", "ar", "ja", "qps"};

inline void SaveShot(OffscreenFrame& f, const std::string& name) {
    f.world.Frames(1);
    if (const char* dir = std::getenv("VIMO_SHOTS"); dir && *dir) {
        std::filesystem::create_directories(dir);
        f.display->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
}

inline void ExpectLabelsFit(OffscreenFrame& f, Node* root) {
    std::vector<Text*> labels;
    root->GetComponentsInChildren<Text>(labels);
    for (Text* t : labels) {
        if (t->text.empty() || t->text.find('<') != std::string::npos) continue;  // tags: measured when drawn
        SCOPED_TRACE(t->node()->path() + ": " + t->text);
        TextRequest req;
        req.text = t->text;
        req.language = t->language.empty() ? "en" : t->language;
        req.role = t->fontRole;
        req.family = t->fontFamily;
        req.pixelSize = static_cast<int>(t->fontSize);
        const Vec2 size = t->node()->rectSize();
        req.wrapWidth = t->wrap ? static_cast<int>(size.x) : 0;
        const RenderedText& img = f.text.Render(req);
        EXPECT_LE(img.width, size.x + 1) << "wider than its rect";
        EXPECT_LE(img.height, size.y + 1) << "taller than its rect";
        // Where words are set apart by spaces, a word too long for the rect would be broken in its
        // middle ("Datenschutzeinstellun" / "gen"): each must fit on a line of its own.
        if (!t->wrap) continue;
        std::istringstream words(t->text);
        for (std::string word; words >> word;) {
            // Scripts written without spaces (CJK, Thai: three-byte characters) break between any two.
            if (std::any_of(word.begin(), word.end(),
                            [](char c) { return (static_cast<unsigned char>(c) & 0xF0) == 0xE0; }))
                continue;
            TextRequest one = req;
            one.text = word;
            one.wrapWidth = 0;
            EXPECT_LE(f.text.Render(one).width, size.x + 1) << "\"" << word << "\" is broken inside";
        }
    }
}

// A language table loaded and every label refreshed, as a change of language does.
inline void UseLanguage(LocalizationController* loc, const char* id) {
    loc->language = id;
    loc->LoadLocalizationData();
    loc->RefreshAllLabels();
}

}  // namespace vimo::testing
