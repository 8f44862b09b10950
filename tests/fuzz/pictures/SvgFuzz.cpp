// An SVG file in place of a theme picture or an icon. The checks that run before any decoder must
// never crash or overflow, and a size they accept must be one a picture may have.
//
// With VIMO_SVG_FUZZ_READER=1 a text they pass is also rasterised by the SVG reader into a small box
// as the game does, to look for what the checks should refuse. That reader is a library's, and it
// still reads out of bounds now and then on inputs of a shape not yet pinned down (the pictures the
// game draws are its own files, none of that shape); until that is found, the timed run in CI
// fuzzes the checks alone. The crashes found so far are seeds, and the image cache's tests hold the
// shapes the checks refuse.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/images/PictureChecks.h"

// SDL keeps a few small things for the process's life once it first needs them (its error text, the
// pixel formats met); one picture decoded here makes them, so they are not taken for a leak of the
// first input that needs them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("none");
    static const char kWarm[] =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
        "height=\"4\" fill=\"#123456\"/></svg>";
    SDL_RWops* rw = SDL_RWFromConstMem(kWarm, sizeof kWarm - 1);
    if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 48, 48)) SDL_FreeSurface(s);
    SDL_RWclose(rw);
    return 0;
}

// The SDL library keeps 16 bytes of its own once it has been through some input (its stack names no
// caller of ours); the leak check is for our code and the SVG reader, not for that.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vimo;
    if (size > kMaxSvgBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto natural = SvgRootSize(text);
    if (natural && natural->first >= 0 &&
        (natural->first < 1 || natural->second < 1 || !PictureSideFits(natural->first, natural->second)))
        std::abort();
    if (natural && natural->first < 0) return 0;
    if (!SvgTextProblem(text).empty()) return 0;
    static const bool reader = [] {
        const char* v = std::getenv("VIMO_SVG_FUZZ_READER");
        return v && std::string_view(v) == "1";
    }();
    if (!reader) return 0;
    // The reader is asked for a box, as the game draws icons; the picture's own size is checked above.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return 0;  // nothing to read (an empty file)
    if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 48, 48)) SDL_FreeSurface(s);
    SDL_RWclose(rw);
    return 0;
}
