// The saved board as a device's preference file holds it: two texts (values and coin flags) that
// anyone with access to the file can change. The first byte picks the board side (4 or 5); the rest
// is split at the first newline into the value text and the flag text. A parse must never crash or
// hang; a board it accepts must have N*N ball values and 0/1 flags, and must write back to texts
// that parse to the same board.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/BoardRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vimo::board;
    if (size == 0) return 0;
    const int side = (data[0] & 1) ? 5 : 4;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = rest.find('\n');
    const std::string_view values = rest.substr(0, cut);
    const std::string_view flags = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);

    ParsedList list = ParseSavedList(values);
    if (list.ok() && list.values.empty()) std::abort();

    SavedBoard board = ParseSavedBoard(values, flags, side);
    if (!board.ok()) {
        if (board.error.empty() || !board.values.empty()) std::abort();
        return 0;
    }
    const size_t slots = static_cast<size_t>(side * side);
    if (board.values.size() != slots || board.coins.size() != slots) std::abort();
    std::vector<uint8_t> coins;
    for (size_t i = 0; i < slots; ++i) {
        if (!IsBallValue(board.values[i])) std::abort();
        if (board.coins[i] != 0 && board.coins[i] != 1) std::abort();
        coins.push_back(static_cast<uint8_t>(board.coins[i]));
    }
    SavedBoard again = ParseSavedBoard(BoardValuesText(board.values), BoardFlagsText(coins), side);
    if (!again.ok() || again.values != board.values || again.coins != board.coins) std::abort();

    // What the game does next with an accepted board: the searches over it.
    Grid g;
    g.side = side;
    for (size_t i = 0; i < slots; ++i) g.values[i] = board.values[i];
    (void)CheckMoves(g);
    (void)FindHorizontalHint(g);
    (void)FindVerticalHint(g);
    return 0;
}
