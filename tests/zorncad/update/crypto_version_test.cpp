// Versions and their order, SHA-256, Ed25519 against RFC 8032 and the three
// base64 forms of the update sources.
#include <gtest/gtest.h>

#include "zorncad/update/crypto.h"
#include "zorncad/update/keys.h"
#include "zorncad/update/version.h"
#include "test_signing.h"

using namespace zorncad::update;

TEST(UpdateVersion, ParsesLeadingNumericPieces) {
    // Outer blanks and leading v's are dropped, but a blank after the v is not. Reading stops at
    // the first piece that does not begin with a digit, so the 3 in "1.beta.3" never moves up to
    // second place. A piece too large for 64 bits becomes the largest value instead of wrapping
    // round.
    const std::vector<std::pair<QString, VersionTuple>> cases = {
        {"V1.2.0", {1, 2, 0}}, {"  V3  ", {3}},   {"vv2", {2}},   {"1.10", {1, 10}}, {"2.0rc1", {2, 0}},
        {"1.beta.3", {1}},     {"1..2", {1}},     {".5", {}},     {"beta", {}},      {"", {}},
        {"v", {}},             {" ", {}},         {"v 1.2", {}},  {"99999999999999999999999.1", {UINT64_MAX, 1}},
    };
    for (const auto& [text, tuple] : cases) EXPECT_EQ(parse_version(text), tuple) << text.toStdString();
    // As a JSON number, 1.10 is the same double as 1.1 and its zero is lost before parsing. Only a
    // string can tell version 1.10 from 1.1.
    EXPECT_EQ(parse_version(nlohmann::ordered_json(1.10)), (VersionTuple{1, 1}));
    EXPECT_EQ(parse_version(nlohmann::ordered_json()), VersionTuple{});
}

TEST(UpdateVersion, NewerOnlyWhenStrictlyGreater) {
    struct Case {
        const char* latest;
        const char* current;
        bool newer;
    };
    // Pieces are compared as numbers, so 1.10 is above 1.9 and 2.0 below 10.0, where a comparison
    // of texts would say the opposite. Missing pieces count as 0: 1.2 equals 1.2.0, and an empty
    // version equals 0.
    for (const Case& c : std::vector<Case>{{"1.2", "1.2.0", false},
                                           {"1.2.1", "1.2", true},
                                           {"1.10", "1.9", true},
                                           {"1.3", "V1.2", true},
                                           {"1.2", "1.3", false},
                                           {"", "", false},
                                           {"0.0.1", "", true},
                                           {"0", "", false},
                                           {"2.0", "10.0", false}}) {
        EXPECT_EQ(is_newer(c.latest, c.current), c.newer) << c.latest << " vs " << c.current;
    }
}

TEST(UpdateCrypto, Sha256WholeAndStreamed) {
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 streamed;
    streamed.add("a");
    // An empty piece in the middle must not change the digest.
    streamed.add("");
    streamed.add("bc");
    EXPECT_EQ(streamed.hex(), sha256_hex("abc"));
}

TEST(UpdateCrypto, Ed25519Rfc8032TestVector1) {
    const QByteArray secret = QByteArray::fromHex("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f");
    const QByteArray pub = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray sig = QByteArray::fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(ed25519_verify(pub, "", sig));
    // Ed25519 signatures are deterministic, so the test signer can be held to the exact bytes of
    // the vector. The other update tests rely on this signer.
    EXPECT_EQ(signing::public_key(secret), pub);
    EXPECT_EQ(signing::sign("", secret), sig);

    QByteArray flipped = sig;
    // Changes a single bit of the signature and leaves its length as it was.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(ed25519_verify(pub, "", flipped));
    EXPECT_FALSE(ed25519_verify(pub, "x", sig));
    // A key has 32 bytes and a signature 64; one byte short of either is refused.
    EXPECT_FALSE(ed25519_verify(pub.left(31), "", sig));
    EXPECT_FALSE(ed25519_verify(pub, "", sig.left(63)));
}

TEST(UpdateCrypto, Base64Forms) {
    // text, lenient standard, strict standard, url-safe (nothing: refused)
    struct Case {
        QByteArray text;
        std::optional<QByteArray> lenient, strict, url;
    };
    // These bytes encode to the digits 62 and 63 alone, the two that are written differently in
    // the standard and the url-safe alphabet.
    const QByteArray bytes("\xfb\xff\xbf", 3);
    // Only the url-safe form accepts missing padding, and only the lenient one skips a line break.
    // An empty result and a refusal are different answers, which is why the columns are optionals.
    const std::vector<Case> cases = {
        {"+/+/", bytes, bytes, bytes},
        {"-_-_", QByteArray(), std::nullopt, bytes},  // the lenient form skips what it does not know
        {"aGk=", "hi", "hi", "hi"},
        {"aGk", std::nullopt, std::nullopt, "hi"},
        {"aG\nk=", "hi", std::nullopt, std::nullopt},
        {"aGk==", std::nullopt, std::nullopt, std::nullopt},
        {"a===", std::nullopt, std::nullopt, std::nullopt},
        {"aGk=aGk=", std::nullopt, std::nullopt, std::nullopt},
        {"", QByteArray(), QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64_lenient(c.text), c.lenient) << c.text.toStdString();
        EXPECT_EQ(base64_strict(c.text), c.strict) << c.text.toStdString();
        EXPECT_EQ(base64url(c.text), c.url) << c.text.toStdString();
    }
}

TEST(UpdateKeys, ShippedKeysAreNotTheTestKeyAndPlaceholdersFailClosed) {
    QStringList shipped = SERVER_RELEASE_KEYS + FEED_KEYS;
    shipped << UPDATE_PUBLIC_KEY;
    const QByteArray test_key = signing::public_key();
    for (const QString& key : shipped) {
        // Each key is decoded in both forms, so the test key would be noticed whichever alphabet
        // it was written in.
        EXPECT_NE(base64_lenient(key.toLatin1()), test_key) << key.toStdString();
        EXPECT_NE(base64url(key.toLatin1()), test_key) << key.toStdString();
        EXPECT_NE(key, signing::public_b64());
        EXPECT_NE(key, signing::public_b64url());
    }
    // A manifest signed by the test key does not pass under the shipped key.
    const auto manifest = signing::sign_manifest(signing::json(R"({"version": "9.0", "url": "https://x/y.exe"})"));
    // Passing under its own key shows that the manifest is well signed, so the refusal on the next
    // line is due to the key alone.
    EXPECT_TRUE(verify_manifest(manifest, signing::public_b64()));
    EXPECT_FALSE(verify_manifest(manifest));
}
