// The static manifest: canonical form (expected texts written by Python's
// json.dumps with sort_keys, compact separators and ensure_ascii), signature
// checks and the offer it makes.
#include <gtest/gtest.h>

#include "support/fake_http_server.h"
#include "zorncad/update/fetch.h"
#include "zorncad/update/manifest.h"
#include "test_signing.h"

using namespace zorncad::update;
using signing::json;

// Pins the exact bytes that canonical() produces, then what verify_manifest() accepts over them,
// what evaluate() makes of a manifest, and the deadline of fetch_json(). The fixed texts of the
// first test matter because sign_manifest() signs the output of canonical() itself: a change there
// would alter signing and checking together and could still verify in the second test.
TEST(UpdateManifest, CanonicalFormAsPythonWritesIt) {
    // Members are sorted at each depth while arrays keep their order, and only the outermost "sig"
    // is dropped. Numbers keep their kind: 1.0 stays 1.0, and 0.000025 becomes 2.5e-05. A
    // character beyond 16 bits becomes two escapes, and "B" sorts before "a" by code value.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"b": 1, "a": {"d": [3, {"z": 1, "y": 2}], "c": null}, "sig": "x"})",
         R"({"a":{"c":null,"d":[3,{"y":2,"z":1}]},"b":1})"},
        {R"({"nested": {"sig": "stays"}, "sig": "goes"})", R"({"nested":{"sig":"stays"}})"},
        {"{\"name\": \"caf\xc3\xa9 \xf0\x9f\x98\x80 a/b \x7f \\\"q\\\" \\\\ \\t\\n\"}",
         R"({"name":"caf\u00e9 \ud83d\ude00 a/b \u007f \"q\" \\ \t\n"})"},
        {R"({"int": 81234567, "one": 1.0, "zero": 0.0, "big": 1e16, "small": 0.000025, "neg": -2.5, "t": true, "f": false})",
         R"({"big":1e+16,"f":false,"int":81234567,"neg":-2.5,"one":1.0,"small":2.5e-05,"t":true,"zero":0.0})"},
        {"{\"\xc3\xa9\": 1, \"z\": 2, \"a\": 3, \"B\": 4}", R"({"B":4,"a":3,"z":2,"\u00e9":1})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(canonical(json(in)), QByteArray(out)) << in;
}

TEST(UpdateManifest, SignatureCoversEveryMemberButNotTheLayout) {
    const QString key = signing::public_b64();
    const auto signed_manifest = signing::sign_manifest(
        json(R"({"version": "1.3", "url": "https://h/x.exe", "sha256": "AB", "size": 5, "notes": "caf\u00e9", "extra": [1, 2]})"));
    ASSERT_TRUE(verify_manifest(signed_manifest, key));

    // Other white space and member order: the same canonical bytes.
    nlohmann::ordered_json reordered = nlohmann::ordered_json::object();
    for (auto it = signed_manifest.rbegin(); it != signed_manifest.rend(); ++it) reordered[it.key()] = it.value();
    EXPECT_TRUE(verify_manifest(json(reordered.dump(4).c_str()), key));

    // Line breaks inside "sig" are skipped.
    auto wrapped = signed_manifest;
    std::string sig = wrapped["sig"];
    // The signature's 64 bytes make 88 base64 characters, so position 40 lies inside the text, not
    // at an end.
    sig.insert(40, "\r\n ");
    wrapped["sig"] = sig;
    EXPECT_TRUE(verify_manifest(wrapped, key));

    auto changed = signed_manifest;
    changed["url"] = "https://evil/x.exe";
    auto added = signed_manifest;
    added["mandatory"] = true;
    auto unsigned_copy = signed_manifest;
    unsigned_copy.erase("sig");
    auto numeric_sig = signed_manifest;
    numeric_sig["sig"] = 5;
    const QByteArray raw = signing::public_key();
    for (const auto& bad : {changed, added, unsigned_copy, numeric_sig}) EXPECT_FALSE(verify_manifest(bad, key));
    // Encoding 31, 33 and 3 bytes gives well-formed base64 each time, so the length must be what
    // refuses them: an Ed25519 public key has 32 bytes.
    for (const QByteArray& wrong_key : {raw.left(31), raw + "x", QByteArray("!!!")})
        EXPECT_FALSE(verify_manifest(signed_manifest, QString::fromLatin1(wrong_key.toBase64())));
    EXPECT_FALSE(verify_manifest(json("[1]"), key));
}

TEST(UpdateManifest, EvaluateOffersOnlyNewerVersions) {
    // "V1.3" compares as newer than 1.2.0 although the letter stays in the record. The checksum
    // comes back in lower case, 81234567.0 as an integer, and missing notes as an empty string.
    const auto info = evaluate(json(R"({"version": "V1.3", "url": "https://h/x.exe", "sha256": "ABCD", "size": 81234567.0})"),
                               "1.2.0", "mendrel");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dump(),
              R"({"latest":"V1.3","suite":"V1.3","url":"https://h/x.exe","sha256":"abcd","size":81234567,"notes":""})");

    // The member named by the third argument supplies "latest" with its blanks trimmed, while
    // "suite" keeps the manifest's version.
    const auto by_field = evaluate(json(R"({"version": "1.2.5", "mendrel": " 2.0 ", "size": "81234567", "notes": "n"})"),
                                   "1.2.0", "mendrel");
    ASSERT_TRUE(by_field);
    EXPECT_EQ(by_field->dump(),
              R"({"latest":"2.0","suite":"1.2.5","url":"","sha256":"","size":81234567,"notes":"n"})");

    for (const char* none : {R"({"version": "1.2.0"})", R"({"version": "1.1"})", R"({"version": ""})", "[]", "{}"})
        EXPECT_FALSE(evaluate(json(none), "1.2.0")) << none;
    EXPECT_FALSE(evaluate(std::nullopt, "1.2.0"));
    EXPECT_EQ(evaluate(json(R"({"version": "2", "size": null})"), "1")->at("size"), 0);
    // Null counts as size 0 above, but text that is no number throws, so a caller must be ready
    // for std::invalid_argument.
    EXPECT_THROW(evaluate(json(R"({"version": "2", "size": "12 MB"})"), "1"), std::invalid_argument);
}

// An answer dripped a byte at a time is never silent for a read time-out: the
// check ends at its deadline and says why.
TEST(UpdateFetch, ADrippedAnswerEndsTheCheckAsTooSlow) {
    using namespace std::chrono_literals;
    zorncad::test_support::FakeHttpServer server;
    server.handler = [](const zorncad::test_support::HttpCall&) {
        // 5000 pieces of one byte, 5 ms apart, take about 25 s, far beyond the 200 ms deadline,
        // yet no single pause is long enough to look like silence.
        zorncad::test_support::HttpAnswer a(200, QByteArray(5000, ' '));
        a.piece_size = 1;
        a.piece_delay_ms = 5;
        return a;
    };
    QString failure;
    const net::Request rq = update_request(QString::fromLatin1(server.base() + "/manifest.json"), 200ms, Transport{});
    EXPECT_FALSE(fetch_json(rq, nullptr, &failure));
    EXPECT_TRUE(failure.contains("the server answered too slowly")) << failure.toStdString();
}
