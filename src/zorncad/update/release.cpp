/*
 * Asks the update server for a release and falls back to the static manifest when the server gives
 * no usable answer. check() calls server_check(), which tries the token request, then the public
 * one, and passes the release to verify_release(). The bool it returns steers the rest: true means
 * the server's word is final, whether offer, no update or error; false sends check() on to
 * fetch_manifest() and evaluate(). Failure texts are collected on the way, so that CheckFailed can
 * name both causes.
 */
#include "zorncad/update/release.h"

#include <string>

#include "base/json_text.h"
#include "zorncad/update/crypto.h"
#include "zorncad/update/manifest.h"
#include "zorncad/update/version.h"

namespace zorncad::update {

namespace {

// A release address must begin with this path; it is joined to the server's base, so the host is
// the one that was asked.
const QString DOWNLOAD_PATH = QStringLiteral("/api/v1/update/download/");

nlohmann::ordered_json member(const nlohmann::ordered_json& object, const char* key) {
    return object.value(key, nlohmann::ordered_json());
}

bool signed_by_one_of(const QStringList& keys, const QByteArray& signed_bytes, const QByteArray& signature_field) {
    // The signature is decoded once, before the loop; one that doesn't decode fails for all keys
    // alike.
    const auto signature = base64url(signature_field);
    if (!signature) return false;
    for (const QString& key_text : keys) {
        if (key_text.isEmpty() || key_text.startsWith(QLatin1String("@@"))) continue;
        const auto key = base64url(key_text.toLatin1());
        if (key && key->size() == 32 && ed25519_verify(*key, signed_bytes, *signature)) return true;
    }
    return false;
}

// The payload's values agree with the unsigned record they came in.
bool agrees(const nlohmann::ordered_json& payload, const nlohmann::ordered_json& latest, const QString& product) {
    const nlohmann::ordered_json prd = member(payload, "prd");
    if (!prd.is_string() || QString::fromStdString(prd.get<std::string>()) != product) return false;
    if (text_of(member(payload, "ver")) != text_of(member(latest, "version"))) return false;
    if (member_text(payload, "sha256").toLower() != member_text(latest, "sha256").toLower()) return false;
    // Comparing as numbers lets 100 agree with "100". A size that is no number throws, and
    // verify_release() turns that into nothing.
    return whole_number(member(payload, "size")) == whole_number(member(latest, "size"));
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A reason as a clause of a longer sentence: without its closing full stop.
std::string clause(QString reason) {
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return utf8(reason);
}

}  // namespace

std::optional<nlohmann::ordered_json> verify_release(const nlohmann::ordered_json& latest, const QString& product,
                                                     const QStringList& keys) {
    try {
        if (!latest.is_object() || !latest.contains("signature")) return std::nullopt;
        const QByteArray text = text_of(latest.at("signature")).toUtf8();
        const QList<QByteArray> fields = text.split('.');
        // The form is prefix, payload and signature, joined by dots. The base64url alphabet has no
        // dot, so the split is unambiguous.
        if (fields.size() != 3 || fields[0] != "ZORNR1") return std::nullopt;
        const auto payload_bytes = base64url(fields[1]);
        if (!payload_bytes) return std::nullopt;
        const nlohmann::ordered_json payload = base::json_loads(payload_bytes->toStdString());
        if (!payload.is_object()) return std::nullopt;
        const QStringList& trusted = keys.isEmpty() ? SERVER_RELEASE_KEYS : keys;
        // The signed bytes are the prefix and the payload's encoded text just as received, so this
        // check needs no canonical JSON, unlike the manifest's. The payload is parsed earlier but
        // returned only after this passes.
        if (!signed_by_one_of(trusted, fields[0] + '.' + fields[1], fields[2])) return std::nullopt;
        // A valid signature isn't enough: the payload must also name the product asked about and
        // match the version, checksum and size of the record around it.
        if (!agrees(payload, latest, product)) return std::nullopt;
        return payload;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::pair<bool, std::optional<UpdateInfo>> server_check(const ServerQuery& query, QString* failure) {
    QString base = query.base.isEmpty() ? SERVER_BASE : query.base;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QByteArray agent = "Halvane-Updater/" + query.current_version.toUtf8();
    // The first argument decides the fallback: false lets check() try the manifest, true makes the
    // reason a final error.
    const auto refused = [&](bool reachable, const char* why) {
        if (failure) *failure = QString::fromLatin1(why);
        return std::pair<bool, std::optional<UpdateInfo>>{reachable, std::nullopt};
    };
    auto with_headers = [&](net::Request rq) {
        // This assignment replaces all headers, so the Content-Type of the token request has to be
        // added afterwards.
        rq.headers = {{"User-Agent", agent}, {"Accept", "application/json"}};
        return rq;
    };

    std::optional<nlohmann::ordered_json> answer;
    if (!query.token.isEmpty()) {
        net::Request rq = with_headers(update_request(base + "/api/v1/update/check", query.timeout, query.transport));
        rq.method = "POST";
        rq.headers.emplace_back("Content-Type", "application/json");
        nlohmann::ordered_json body = {{"token", utf8(query.token)},
                                       {"app_version", utf8(query.current_version)},
                                       {"channel", utf8(query.channel)}};
        rq.body = QByteArray::fromStdString(base::json_dumps(body));
        // No reason is requested here, because a failed token request is followed by the public
        // one, which reports its own.
        answer = fetch_json(rq, query.transport.cancel);
    }
    // Also runs when no token was given, since the answer is then still empty.
    if (!answer || !answer->is_object() || !truthy(member(*answer, "ok"))) {
        const QByteArray form = form_encode(
            {{"product", query.product}, {"channel", query.channel}, {"v", query.current_version}});
        answer = fetch_json(with_headers(update_request(base + "/api/v1/update/latest?" + QString::fromLatin1(form),
                                                        query.timeout, query.transport)),
                            query.transport.cancel, failure);
        if (!answer) return {false, std::nullopt};
    }
    if (!answer->is_object() || !truthy(member(*answer, "ok")))
        return refused(false, "The update server refused the request");

    const nlohmann::ordered_json latest = member(*answer, "latest");
    // Tested before the release itself: a server that reports no update needn't name one, and
    // leaving the reason empty makes check() return nothing instead of throwing.
    if (!truthy(member(*answer, "update"))) return {true, std::nullopt};
    if (!latest.is_object()) return refused(true, "The update server's answer names no release");
    const auto payload = verify_release(latest, query.product, query.keys);
    if (!payload) return refused(true, "The update server's release does not pass the signature check");
    // From here on the version, checksum, size and file name are read from the signed payload, not
    // from the record around it.
    const QString version = text_of(member(*payload, "ver"));
    if (!is_newer(version, query.current_version)) return {true, std::nullopt};
    const QString path = member_text(latest, "url");
    // The path begins with "/" and the base has lost its closing ones, so the two join with
    // exactly one slash.
    if (!path.startsWith(DOWNLOAD_PATH)) return refused(true, "The update server's release lies outside the server");

    UpdateInfo info = nlohmann::ordered_json::object();
    info["latest"] = utf8(version);
    info["suite"] = utf8(version);
    info["url"] = utf8(base + path);
    info["sha256"] = utf8(member_text(*payload, "sha256").toLower());
    // Can't throw here, because agrees() has already read the same value.
    info["size"] = whole_number(member(*payload, "size"));
    const nlohmann::ordered_json notes = member(latest, "notes");
    info["notes"] = truthy(notes) ? utf8(text_of(notes)) : std::string();
    info["mandatory"] = truthy(member(latest, "mandatory"));
    const nlohmann::ordered_json file = member(*payload, "file");
    info["filename"] = truthy(file) ? utf8(text_of(file)) : std::string();
    return {true, info};
}

std::optional<UpdateInfo> check(const CheckQuery& query) {
    QString server_failure;
    const auto [reachable, info] = server_check(query.server, &server_failure);
    if (reachable) {
        // A reason from a reachable server ends the check; falling back here would hide a release
        // that failed its signature check.
        if (!server_failure.isEmpty()) throw CheckFailed(server_failure.toStdString());
        return info;
    }
    // The time-out isn't copied from the server query, so the manifest request runs with
    // ManifestQuery's own default.
    ManifestQuery manifest;
    manifest.url = query.manifest_url;
    manifest.current = query.server.current_version;
    manifest.product = query.product;
    manifest.machine = query.machine;
    manifest.public_key_b64 = query.manifest_key_b64;
    manifest.transport = query.server.transport;
    QString manifest_failure;
    const std::optional<nlohmann::ordered_json> verified = fetch_manifest(manifest, &manifest_failure);
    // Both reasons are set at this point, and clause() drops their closing full stops so they read
    // as one sentence, such as "HTTP 503 from a host; The update manifest's signature does not
    // verify".
    if (!verified) throw CheckFailed(clause(server_failure) + "; " + clause(manifest_failure));
    return evaluate(verified, query.server.current_version, query.field);
}

}  // namespace zorncad::update
