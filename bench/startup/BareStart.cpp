// The bare SDL program the game's start-up is measured against: the same offscreen surface and
// software renderer, one font found through fontconfig, one line of text, one present, one PNG.
//     vimo_bare_start OUT.png [width height]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string FontFile(const char* family) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* f = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f)
            file = reinterpret_cast<char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [width height]\n", argv[0]);
        return 2;
    }
    int w = argc > 3 ? std::atoi(argv[2]) : 540, h = argc > 3 ? std::atoi(argv[3]) : 960;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer || TTF_Init() != 0) return 1;
    TTF_Font* font = TTF_OpenFont(FontFile("Roboto").c_str(), 48);
    if (!font) return 1;
    SDL_SetRenderDrawColor(renderer, 28, 32, 48, 255);
    SDL_RenderClear(renderer);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Vimo 2048", SDL_Color{255, 255, 255, 255});
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, text);
    SDL_Rect at{20, 20, text->w, text->h};
    SDL_RenderCopy(renderer, tex, nullptr, &at);
    SDL_RenderPresent(renderer);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    int rc = IMG_SavePNG(shot, argv[1]) == 0 ? 0 : 1;
    SDL_FreeSurface(shot);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return rc;
}
