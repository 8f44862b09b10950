// The bare SDL program the game's start-up is measured against: the same offscreen surface and
// software renderer, one font found through fontconfig, one line of text, one present, one PNG.
//     vimo_bare_start OUT.png [width height [FAMILY ...]]
// With families (fontconfig names: "Roboto", "Roboto:bold") it opens each and draws a line with it
// instead, as the game does with the fonts its screens use. Built as vimo_bare_libs it also starts
// the libraries the game links beside SDL (libcurl with its TLS, SQLite, OpenSSL's ciphers): the
// memory those take before any game code runs.
// With VIMO_BARE_SMAPS=FILE it copies its /proc/self/smaps to FILE and /proc/self/status to
// FILE.status at its peak, before it lets anything go (scripts/session-memory.sh reads them).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifdef VIMO_BARE_WITH_LIBRARIES
#include <curl/curl.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#endif

namespace {
void CopyFile(const char* from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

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
    std::vector<std::string> families;
    for (int i = 4; i < argc; ++i) families.emplace_back(argv[i]);
    if (families.empty()) families.emplace_back("Roboto");
#ifdef VIMO_BARE_WITH_LIBRARIES
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT); INSERT INTO t VALUES('a','b');", nullptr,
                 nullptr, nullptr);
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    unsigned char key[24] = {}, iv[8] = {}, out[64];
    int outLen = 0;
    EVP_EncryptInit_ex(cipher, EVP_des_ede3_cbc(), nullptr, key, iv);
    EVP_EncryptUpdate(cipher, out, &outLen, key, 16);
#endif
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer || TTF_Init() != 0) return 1;
    SDL_SetRenderDrawColor(renderer, 28, 32, 48, 255);
    SDL_RenderClear(renderer);
    std::vector<TTF_Font*> fonts;
    for (size_t i = 0; i < families.size(); ++i) {
        TTF_Font* font = TTF_OpenFont(FontFile(families[i].c_str()).c_str(), 48);
        if (!font) return 1;
        fonts.push_back(font);
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Vimo 2048", SDL_Color{255, 255, 255, 255});
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, text);
        SDL_Rect at{20, 20 + 60 * static_cast<int>(i), text->w, text->h};
        SDL_RenderCopy(renderer, tex, nullptr, &at);
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(text);
    }
    SDL_RenderPresent(renderer);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    int rc = IMG_SavePNG(shot, argv[1]) == 0 ? 0 : 1;
    if (const char* smaps = std::getenv("VIMO_BARE_SMAPS"); smaps && *smaps) {
        CopyFile("/proc/self/smaps", smaps);
        CopyFile("/proc/self/status", std::string(smaps) + ".status");
    }
    SDL_FreeSurface(shot);
    for (TTF_Font* font : fonts) TTF_CloseFont(font);
#ifdef VIMO_BARE_WITH_LIBRARIES
    EVP_CIPHER_CTX_free(cipher);
    sqlite3_close(db);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
#endif
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return rc;
}
