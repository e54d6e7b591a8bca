/*
 * Wraps OpenSSL's digest and signature calls and decodes base64 for the updater. Sha256 is built,
 * fed by add and ended once by hex; sha256_hex runs that sequence over one buffer. The public
 * base64 forms differ only in how they prepare the text, then share decode_padded. Digest failures
 * throw, while verification and decoding report failure in their return value.
 */
#include "zorncad/update/crypto.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace zorncad::update {

// Owns the OpenSSL context, so a throw from the Sha256 constructor still frees it: ctx_ is already
// built by then.
struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : ctx_(std::make_unique<Context>()) {
    if (!ctx_->md || EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available.");
}

Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView piece) {
    // An empty piece adds nothing to the digest and may have a null data pointer, so it skips
    // OpenSSL.
    if (!piece.isEmpty() && EVP_DigestUpdate(ctx_->md, piece.data(), static_cast<size_t>(piece.size())) != 1)
        throw std::runtime_error("SHA-256 failed.");
}

QByteArray Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_->md, digest, &length) != 1) throw std::runtime_error("SHA-256 failed.");
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

QByteArray sha256_hex(QByteArrayView data) {
    Sha256 digest;
    digest.add(data);
    return digest.hex();
}

bool ed25519_verify(QByteArrayView public_key, QByteArrayView message, QByteArrayView signature) {
    // Lengths are checked first because the calls below read exactly 32 and 64 bytes from these
    // pointers.
    if (public_key.size() != 32 || signature.size() != 64) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(public_key.data()), 32);
    if (!key) return false;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // No digest is named, as Ed25519 does its own hashing; a null context stops the chain and ends
    // in false.
    const bool ok = md && EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(signature.data()), 64,
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     static_cast<size_t>(message.size())) == 1;
    EVP_MD_CTX_free(md);
    EVP_PKEY_free(key);
    return ok;
}

namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Groups of four characters from the standard alphabet, the last one padded
// with at most two "=" and nothing after them.
std::optional<QByteArray> decode_padded(QByteArrayView text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // A third "=" is not counted as padding and fails in sextet.
    qsizetype pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    quint32 bits = 0;
    int count = 0;
    for (qsizetype i = 0; i < text.size() - pad; ++i) {
        const int value = sextet(text[i]);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<quint32>(value);
        // Four sextets make 24 bits, hence three bytes: "TWFu" gives "Man".
        if (++count == 4) {
            out.append(static_cast<char>(bits >> 16)).append(static_cast<char>(bits >> 8)).append(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) return std::nullopt;
    // Two left-over characters hold 12 bits and give one byte ("TQ==" is "M"); three hold 18 and
    // give two ("TWE=" is "Ma").
    if (count == 2) out.append(static_cast<char>(bits >> 4));
    if (count == 3) out.append(static_cast<char>(bits >> 10)).append(static_cast<char>(bits >> 2));
    return out;
}

}  // namespace

std::optional<QByteArray> base64_strict(QByteArrayView text) { return decode_padded(text); }

std::optional<QByteArray> base64_lenient(QByteArrayView text) {
    QByteArray kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (c == '=' || sextet(c) >= 0) kept.append(c);
    return decode_padded(kept);
}

std::optional<QByteArray> base64url(QByteArrayView text) {
    QByteArray standard = text.toByteArray();
    // Maps the two URL characters to the standard alphabet, then restores dropped padding: "TQ"
    // becomes "TQ==". A length one over a multiple of four gets three "=" and is refused.
    standard.replace('-', '+').replace('_', '/');
    while (standard.size() % 4 != 0) standard.append('=');
    return decode_padded(standard);
}

}  // namespace zorncad::update
