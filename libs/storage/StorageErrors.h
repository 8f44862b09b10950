#pragma once
// Errors of the stored-value pipeline and of the typed preference caches.
//
// Reading a stored value peels its layers one by one; the layer that meets the fault throws the
// matching error below and nothing catches it on the way out, so the caller can tell a tampered
// entry (Base64, padding) from a damaged one (gzip, CRC/length) or a value of another type (JSON)
// and decide what to do. No layer writes anything on failure.
#include <stdexcept>
#include <string>
#include <string_view>

namespace vimo {

enum class StoredValueLayer {
    Input,     // empty input where a value was required
    Base64,    // a text that is not standard padded Base64 (the stored text or the compressed text)
    Padding,   // decrypted bytes with a bad length or bad PKCS #7 padding
    GZip,      // not a gzip member, or its deflate data is damaged or truncated
    Checksum,  // the gzip trailer's CRC-32 or length does not match the inflated data
    Json,      // not JSON, or JSON that is not a value of the requested type
    Cipher,    // the cipher or the pass phrase could not be set up (not a fault of the data)
};

// "Base64", "padding", "gzip", "CRC/length", "JSON", ...: the name shown by tools and logs.
std::string_view LayerName(StoredValueLayer layer);

class StoredValueError : public std::runtime_error {
  public:
    StoredValueError(StoredValueLayer layer, const std::string& message)
        : std::runtime_error(message), layer_(layer) {}
    StoredValueLayer layer() const { return layer_; }

  private:
    StoredValueLayer layer_;
};

// Deserialize of an empty text: "dataToDeserialize cannot be null or empty!".
class EmptyInputError : public StoredValueError {
  public:
    explicit EmptyInputError(const std::string& message)
        : StoredValueError(StoredValueLayer::Input, message) {}
};

class Base64Error : public StoredValueError {
  public:
    explicit Base64Error(const std::string& message) : StoredValueError(StoredValueLayer::Base64, message) {}
};

class PaddingError : public StoredValueError {
  public:
    explicit PaddingError(const std::string& message)
        : StoredValueError(StoredValueLayer::Padding, message) {}
};

class GZipError : public StoredValueError {
  public:
    explicit GZipError(const std::string& message) : StoredValueError(StoredValueLayer::GZip, message) {}
};

class ChecksumError : public StoredValueError {
  public:
    explicit ChecksumError(const std::string& message)
        : StoredValueError(StoredValueLayer::Checksum, message) {}
};

class JsonError : public StoredValueError {
  public:
    explicit JsonError(const std::string& message) : StoredValueError(StoredValueLayer::Json, message) {}
};

// OpenSSL refused to set up the cipher, or no pass phrase is configured. The message never holds
// the pass phrase.
class CipherError : public StoredValueError {
  public:
    explicit CipherError(const std::string& message) : StoredValueError(StoredValueLayer::Cipher, message) {}
};

// A plain preference whose text does not hold a value of the requested type (an array record that
// is not JSON, an element that does not parse, a vector with fewer than three components).
class PreferenceFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vimo
