// Release signatures, the update-server check with its fall-back to the
// static manifest, and the stand-alone feed, against a scripted https server.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/fake_http_server.h"
#include "zorncad/update/feed.h"
#include "zorncad/update/release.h"
#include "test_signing.h"

using namespace zorncad::update;
using namespace std::chrono_literals;
using signing::json;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;
using zorncad::test_support::Tls;

namespace {

// Exercises three ways to an offer: a release record signed inside its own token, the server check
// that falls back to the static manifest, and the stand-alone feed. The helpers build valid
// records signed with the test key, and the tests then alter single points, so that a refusal can
// be traced to its cause. Handlers read local variables by reference, so assigning to such a
// variable scripts the next answer, and the servers' recorded calls show which source was asked.
const char* SHA = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

QByteArray b64url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The signature covers the tag and the encoded payload as text, so checking it needs no canonical
// JSON. The result has three fields: tag, payload and signature.
QString signature_of(const nlohmann::ordered_json& payload, const QByteArray& tag = "ZORNR1") {
    const QByteArray head = tag + "." + b64url(QByteArray::fromStdString(payload.dump()));
    return QString::fromLatin1(head + "." + b64url(signing::sign(head)));
}

// Version, checksum and size stand twice: signed in the payload and in clear in the record.
// Changing only the outer copy therefore breaks the agreement that verify_release() demands. The
// download address and the notes are outside the signature.
nlohmann::ordered_json release(const char* version = "1.3.0") {
    const auto payload = json(R"({"prd": "torvane", "sha256": "", "size": 81234567, "file": "Setup-1.3.exe"})");
    nlohmann::ordered_json p = payload;
    p["ver"] = version;
    p["sha256"] = SHA;
    nlohmann::ordered_json record = {{"version", version},      {"sha256", SHA},
                                     {"size", 81234567},        {"url", "/api/v1/update/download/7"},
                                     {"notes", nullptr},        {"signature", signature_of(p).toStdString()}};
    return record;
}

ServerQuery query_of(const FakeHttpServer& server) {
    ServerQuery q;
    q.current_version = "1.2.0";
    // The two extra slashes must not reach the request: ServerCheckAnswers expects a path with a
    // single leading slash.
    q.base = QString::fromLatin1(server.base() + "//");
    q.keys = {signing::public_b64url()};
    q.timeout = 2s;
    q.transport.tls = zorncad::test_support::client_tls();
    return q;
}

HttpAnswer answer(const nlohmann::ordered_json& body) { return HttpAnswer{200, QByteArray::fromStdString(body.dump())}; }

}  // namespace

TEST(UpdateRelease, VerifiesSignatureAndAgreement) {
    const QStringList keys = {signing::public_b64url()};
    ASSERT_TRUE(verify_release(release(), "torvane", keys));
    // Entries that are no usable key are passed over, so the good key in third place still counts;
    // a list of nothing else refuses the release.
    EXPECT_TRUE(verify_release(release(), "torvane", {"", "@@placeholder", signing::public_b64url()}));
    EXPECT_FALSE(verify_release(release(), "torvane", {"", "@@placeholder"}));
    EXPECT_FALSE(verify_release(release())) << "the shipped keys must not trust the test key";

    auto tweak = [](auto change) {
        nlohmann::ordered_json r = release();
        change(r);
        return r;
    };
    auto with_signature = [&](const QString& sig) {
        return tweak([&](nlohmann::ordered_json& r) { r["signature"] = sig.toStdString(); });
    };
    const QString good = QString::fromStdString(release()["signature"]);
    // mid(6) cuts off the six characters of the tag and keeps the rest, and cutting at the last
    // dot leaves tag and payload without a signature. "1.3" against the signed "1.3.0" is refused:
    // the missing zero already counts as disagreement.
    const std::vector<std::pair<const char*, nlohmann::ordered_json>> refused = {
        {"lower-case tag", with_signature("zornr1" + good.mid(6))},
        {"fourth field", with_signature(good + ".x")},
        {"two fields", with_signature(good.left(good.lastIndexOf('.')))},
        {"no signature", tweak([](nlohmann::ordered_json& r) { r.erase("signature"); })},
        {"other version", tweak([](nlohmann::ordered_json& r) { r["version"] = "1.3"; })},
        {"other checksum", tweak([](nlohmann::ordered_json& r) { r["sha256"] = std::string(64, 'f'); })},
        {"other size", tweak([](nlohmann::ordered_json& r) { r["size"] = 5; })},
        {"size no number", tweak([](nlohmann::ordered_json& r) { r["size"] = "big"; })},
    };
    for (const auto& [why, record] : refused) EXPECT_FALSE(verify_release(record, "torvane", keys)) << why;
    EXPECT_FALSE(verify_release(release(), "mendrel", keys));

    // Agreement tolerates case and the form of the size.
    EXPECT_TRUE(verify_release(tweak([](nlohmann::ordered_json& r) {
                                   r["sha256"] = QString::fromLatin1(SHA).toUpper().toStdString();
                                   r["size"] = "81234567";
                               }),
                               "torvane", keys));
}

TEST(UpdateRelease, ServerCheckAnswers) {
    FakeHttpServer server(Tls::On);
    nlohmann::ordered_json reply;
    server.handler = [&](const HttpCall&) { return answer(reply); };

    reply = {{"ok", true}, {"update", true}, {"latest", release()}};
    // The first value tells whether the server gave a usable answer, which decides about the
    // fall-back in check(); the second is the offer.
    const auto [reachable, info] = server_check(query_of(server));
    EXPECT_TRUE(reachable);
    ASSERT_TRUE(info);
    // The relative address is joined to the server's base, and the file name comes from the signed
    // payload, since the outer record has none. Null notes become an empty string and a missing
    // "mandatory" becomes false.
    EXPECT_EQ(info->dump(), "{\"latest\":\"1.3.0\",\"suite\":\"1.3.0\",\"url\":\"" + server.base().toStdString() +
                                "/api/v1/update/download/7\",\"sha256\":\"" + SHA +
                                "\",\"size\":81234567,\"notes\":\"\",\"mandatory\":false,\"filename\":\"Setup-1.3.exe\"}");
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].path, "/api/v1/update/latest?product=torvane&channel=stable&v=1.2.0");
    EXPECT_EQ(server.calls[0].headers.value("user-agent"), "Halvane-Updater/1.2.0");

    // The address is not part of the signed payload, so this release still has a valid signature
    // and is refused for its address alone.
    auto full_address = release();
    full_address["url"] = "https://elsewhere/api/v1/update/download/7";
    auto forged = release();
    forged["size"] = 5;
    // Nothing newer leaves no failure; a refused release or request says why.
    const std::vector<std::tuple<const char*, nlohmann::ordered_json, bool, QString>> cases = {
        {"nothing newer", {{"ok", true}, {"update", false}, {"latest", release()}}, true, ""},
        {"same version", {{"ok", true}, {"update", true}, {"latest", release("1.2.0")}}, true, ""},
        {"full address",
         {{"ok", true}, {"update", true}, {"latest", full_address}},
         true,
         "The update server's release lies outside the server"},
        {"forged size",
         {{"ok", true}, {"update", true}, {"latest", forged}},
         true,
         "The update server's release does not pass the signature check"},
        {"no release",
         {{"ok", true}, {"update", true}, {"latest", "1.3.0"}},
         true,
         "The update server's answer names no release"},
        {"not ok",
         {{"ok", false}, {"update", true}, {"latest", release()}},
         false,
         "The update server refused the request"},
        {"a list", json("[1]"), false, "The update server refused the request"},
    };
    for (const auto& [why, body, expect_reachable, expect_failure] : cases) {
        reply = body;
        // A new string for each case, so that the empty text expected for "nothing newer" cannot
        // be confused with what an earlier case left. "same version" expects it too: the server
        // says update, but 1.2.0 is not newer than 1.2.0.
        QString failure;
        const auto [r, i] = server_check(query_of(server), &failure);
        EXPECT_EQ(r, expect_reachable) << why;
        EXPECT_FALSE(i) << why;
        EXPECT_EQ(failure, expect_failure) << why;
    }
}

TEST(UpdateRelease, TokenRequestFailureFallsBackToAnonymous) {
    FakeHttpServer server(Tls::On);
    // The POST carries the token and is refused; the GET that follows is the anonymous request, so
    // the offer can only come from the second call.
    server.handler = [](const HttpCall& call) {
        if (call.method == "POST") return answer({{"ok", false}});
        return answer({{"ok", true}, {"update", true}, {"latest", release()}});
    };
    ServerQuery q = query_of(server);
    q.token = "tok\u00e9n";
    EXPECT_TRUE(server_check(q).second);
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[0].path, "/api/v1/update/check");
    // A raw literal leaves the backslash alone, so the body must hold the six characters of the
    // escape, while the token above holds the letter itself. The blanks after colons and commas
    // are expected too.
    EXPECT_EQ(server.calls[0].body, R"({"token": "tok\u00e9n", "app_version": "1.2.0", "channel": "stable"})");
}

TEST(UpdateRelease, CheckFallsBackToTheManifestOnlyWhenTheServerIsUnreachable) {
    FakeHttpServer manifest_server(Tls::On);
    const auto manifest =
        signing::sign_manifest(json(R"({"version": "1.4", "url": "https://h/x.exe", "sha256": "AA", "size": 3})"));
    manifest_server.handler = [&](const HttpCall&) { return answer(manifest); };
    FakeHttpServer update_server(Tls::On);

    CheckQuery q;
    q.server = query_of(update_server);
    // The address already has a query, so the check has to append its own parameters with "&"
    // rather than a second "?".
    q.manifest_url = QString::fromLatin1(manifest_server.base() + "/latest.json?channel=x");
    q.product = "Mendrel";
    q.manifest_key_b64 = signing::public_b64();

    update_server.handler = [](const HttpCall&) { return HttpAnswer{503, "down"}; };
    auto info = check(q);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("latest"), "1.4");
    ASSERT_EQ(manifest_server.calls.size(), 1u);
    EXPECT_TRUE(manifest_server.calls[0].path.startsWith("/latest.json?channel=x&v=1.2.0&os="));
    EXPECT_TRUE(manifest_server.calls[0].path.endsWith("&p=Mendrel"));
    EXPECT_EQ(manifest_server.calls[0].headers.value("user-agent"), "Halvane-Mendrel/1.2.0");

    // A stalled server counts as unreachable too, within its time-out.
    update_server.handler = [](const HttpCall&) { return HttpAnswer::hanging(); };
    const auto answering_timeout = q.server.timeout;
    q.server.timeout = 300ms;
    EXPECT_TRUE(check(q));
    q.server.timeout = answering_timeout;

    // A reachable server that offers nothing ends the check.
    update_server.handler = [](const HttpCall&) { return answer({{"ok", true}, {"update", false}}); };
    // Forgets the earlier requests, so that an empty list proves the manifest was not fetched by
    // this check or by the refused one after it.
    manifest_server.calls.clear();
    EXPECT_FALSE(check(q));
    EXPECT_TRUE(manifest_server.calls.empty());

    // A refused release is no "nothing newer", and the manifest is not asked either.
    update_server.handler = [](const HttpCall&) {
        auto forged = release();
        forged["sha256"] = std::string(64, 'f');
        return answer({{"ok", true}, {"update", true}, {"latest", forged}});
    };
    // EXPECT_THROW looks only at the type. The inner handler compares the text and then throws the
    // same exception on, without which the outer check would see none.
    EXPECT_THROW(
        {
            try {
                check(q);
            } catch (const CheckFailed& e) {
                EXPECT_STREQ(e.what(), "The update server's release does not pass the signature check");
                throw;
            }
        },
        CheckFailed);
    EXPECT_TRUE(manifest_server.calls.empty());

    // Manifests that do not verify, are no object, are oversized or start with a
    // BOM, or that cannot be fetched: the check fails with both sources' reasons.
    update_server.handler = [](const HttpCall&) { return HttpAnswer{404}; };
    const std::string not_found = "HTTP 404 from " + update_server.base().toStdString();
    const QByteArray text = QByteArray::fromStdString(manifest.dump());
    // Apart from the list and the 503, the answers contain the good manifest with one defect. The
    // 70,000 leading blanks are valid JSON white space, so only the size can refuse that one; the
    // edit from 1.4 to 1.5 leaves the old signature in place.
    const std::vector<std::pair<HttpAnswer, std::string>> failing = {
        {HttpAnswer{200, "[1]"}, "The update manifest's signature does not verify"},
        {HttpAnswer{200, "\xef\xbb\xbf" + text}, "The answer from 127.0.0.1 is not JSON"},
        {HttpAnswer{200, QByteArray(text).replace("1.4", "1.5")}, "The update manifest's signature does not verify"},
        {HttpAnswer{200, QByteArray(70'000, ' ') + text}, "The reply from "},
        {HttpAnswer{503, "down"}, "HTTP 503 from "},
    };
    for (const auto& [reply, reason] : failing) {
        manifest_server.handler = [answer = reply](const HttpCall&) { return answer; };
        try {
            check(q);
            ADD_FAILURE() << "no failure for " << reason;
        } catch (const CheckFailed& e) {
            const std::string what = e.what();
            // rfind() with position 0 can match only at the start, so the server's reason must
            // come first, followed by "; " and the manifest's.
            EXPECT_EQ(what.rfind(not_found, 0), 0u) << what;
            EXPECT_NE(what.find("; " + reason), std::string::npos) << what;
        }
    }
}

namespace {

const QString BASE = QStringLiteral("https://u.example/mendrel/");

nlohmann::ordered_json signed_feed(nlohmann::ordered_json feed) {
    // In front of "::" the compiler looks only for namespaces and types, so feed:: means the
    // namespace although the parameter has the same name. The signature covers the text from
    // feed::message(), not the JSON.
    feed["sig"] = signing::sign(feed::message(feed)).toBase64().toStdString();
    return feed;
}

nlohmann::ordered_json good_feed() {
    return signed_feed({{"product", "mendrel"},
                        {"version", "1.3.0"},
                        {"url", "https://u.example/mendrel/Mendrel-1.3.0.exe"},
                        {"sha256", SHA},
                        {"size", 1000},
                        {"min_edition", "home"},
                        {"notes", "Faster."}});
}

}  // namespace

TEST(UpdateFeed, MessageAndRejections) {
    const QStringList keys = {signing::public_b64url()};
    EXPECT_TRUE(feed::verify(good_feed(), keys, BASE));
    EXPECT_TRUE(feed::verify(good_feed(), {"@@x", "AAAA", signing::public_b64url()}, BASE));
    EXPECT_FALSE(feed::verify(good_feed(), {}, BASE)) << "the shipped keys must not trust the test key";

    auto without_notes = json(R"({"product": "mendrel", "version": "1", "url": "u", "sha256": "s", "size": 1, "min_edition": ""})");
    auto empty_notes = without_notes;
    empty_notes["notes"] = "";
    // Leaving out empty notes must not invalidate a signature, so both forms have to give the same
    // message.
    EXPECT_EQ(feed::message(without_notes), feed::message(empty_notes));
    EXPECT_TRUE(feed::message(without_notes).endsWith(
        "\ne3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

    // A null value removes the member. With resign set, the new content gets a matching signature,
    // so a refusal must come from a rule about the content; without it, the old signature no
    // longer fits.
    auto changed = [](const char* key, nlohmann::ordered_json value, bool resign) {
        nlohmann::ordered_json f = good_feed();
        f.erase("sig");
        if (value.is_null()) {
            f.erase(key);
        } else {
            f[key] = value;
        }
        if (resign) {
            try {
                return signed_feed(f);
            } catch (const std::invalid_argument&) {
                // Content that cannot be signed ends up here. The feed then carries the original
                // signature, so verify() still meets a complete "sig" and has to answer false.
                f["sig"] = good_feed()["sig"];
                return f;
            }
        }
        f["sig"] = good_feed()["sig"];
        return f;
    };
    const std::string sig = good_feed()["sig"];
    // A signed feed whose signature holds "+" or "/", to write it url-safe.
    nlohmann::ordered_json plus_feed = good_feed();
    // Varies the signed edition, home0, home1 and so on, until the signature holds one of the two
    // characters; otherwise the url-safe form below would equal the standard one and prove
    // nothing.
    for (int i = 0; QString::fromStdString(plus_feed["sig"]).count(QRegularExpression("[+/]")) == 0; ++i)
        plus_feed = changed("min_edition", "home" + std::to_string(i), true);
    ASSERT_TRUE(feed::verify(plus_feed, keys, BASE));
    QString url_safe = QString::fromStdString(plus_feed["sig"]);
    url_safe.replace('+', '-').replace('/', '_');
    auto with_sig = [](const std::string& s, nlohmann::ordered_json f = good_feed()) {
        f["sig"] = s;
        return f;
    };
    // The addresses are signed afresh, so they fail by rule: the file must lie directly under
    // BASE, with no query and a lower-case .exe ending. An upper-case checksum fails here although
    // verify_release() accepts it. The last two characters of the 88-character signature are its
    // padding, so cutting them leaves the data whole.
    const std::vector<std::pair<const char*, nlohmann::ordered_json>> refused = {
        {"capital product", changed("product", "Mendrel", true)},
        {"subfolder", changed("url", "https://u.example/mendrel/old/M.exe", true)},
        {"query", changed("url", "https://u.example/mendrel/M.exe?x=1", true)},
        {"capital ending", changed("url", "https://u.example/mendrel/M.EXE", true)},
        {"msi", changed("url", "https://u.example/mendrel/M.msi", true)},
        {"other host", changed("url", "https://evil.example/mendrel/M.exe", true)},
        {"upper-case sha", changed("sha256", QString::fromLatin1(SHA).toUpper().toStdString(), true)},
        {"size 0", changed("size", 0, true)},
        {"size negative", changed("size", -5, true)},
        {"size no number", changed("size", "big", true)},
        {"no version", changed("version", nullptr, true)},
        {"no min_edition", changed("min_edition", nullptr, true)},
        {"notes changed", changed("notes", "Slower.", false)},
        {"url-safe sig", with_sig(url_safe.toStdString(), plus_feed)},
        {"sig without padding", with_sig(sig.substr(0, sig.size() - 2))},
        {"not an object", json("[]")},
    };
    for (const auto& [why, f] : refused) EXPECT_FALSE(feed::verify(f, keys, BASE)) << why;
    auto extra = good_feed();
    // Only the members that enter feed::message() are signed, so an added one does not matter
    // here, whereas it breaks a manifest's signature.
    extra["unsigned"] = "ignored";
    EXPECT_TRUE(feed::verify(extra, keys, BASE));
}

TEST(UpdateFeed, CheckGivesTheRecordOfANewerVerifiedFeed) {
    FakeHttpServer server(Tls::On);
    QByteArray body = QByteArray::fromStdString(good_feed().dump());
    server.handler = [&](const HttpCall&) { return HttpAnswer{200, body}; };
    feed::FeedQuery q;
    q.url = QString::fromLatin1(server.base() + "/mendrel/latest.json");
    q.keys = {signing::public_b64url()};
    // The download address is checked against this base, not against the server that delivered the
    // feed.
    q.base = BASE;
    q.transport.tls = zorncad::test_support::client_tls();
    q.current_version = "1.2.0";
    const auto info = feed::check(q);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dump(), "{\"latest\":\"1.3.0\",\"suite\":\"1.3.0\",\"url\":\"https://u.example/mendrel/"
                            "Mendrel-1.3.0.exe\",\"sha256\":\"" + std::string(SHA) +
                                "\",\"size\":1000,\"notes\":\"Faster.\",\"filename\":\"Mendrel-1.3.0.exe\"}");
    EXPECT_EQ(server.calls[0].headers.value("cache-control"), "no-cache");
    q.current_version = "1.3.0";
    EXPECT_FALSE(feed::check(q));
    q.current_version = "1.2.0";
    // The blanks keep the JSON valid and 1.2.0 is again older, so only the size can stop this
    // feed. The result is empty, where the manifest check above throws.
    body = QByteArray(70'000, ' ') + body;
    EXPECT_FALSE(feed::check(q));
}
