/*
 * Maps each pipeline layer to a fixed display text; the returned views point at string literals,
 * so they stay valid for the whole program.
 */
#include "libs/storage/StorageErrors.h"

namespace vimo {

std::string_view LayerName(StoredValueLayer layer) {
    switch (layer) {
        case StoredValueLayer::Input:
            return "input";
        case StoredValueLayer::Base64:
            return "Base64";
        case StoredValueLayer::Padding:
            return "padding";
        case StoredValueLayer::GZip:
            return "gzip";
        case StoredValueLayer::Checksum:
            return "CRC/length";
        case StoredValueLayer::Json:
            return "JSON";
        case StoredValueLayer::Cipher:
            return "cipher";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace vimo
