/*
 * Looks for a newer installer in one signed JSON feed. check() fetches it, verify() applies the
 * field rules and then tries each key on the bytes that message() rebuilds from the fields; only a
 * feed that passes has its version compared and becomes a record. The signature covers rebuilt
 * text rather than the raw JSON, so any change to message(), or to how text_of() spells a value,
 * makes feeds signed the earlier way fail.
 */
#include "zorncad/update/feed.h"

#include <QRegularExpression>
#include <stdexcept>
#include <string>

#include "zorncad/update/crypto.h"
#include "zorncad/update/version.h"

namespace zorncad::update::feed {

namespace {

// \A and \z tie the pattern to the whole text, where "$" would let a closing line break through.
// No "/" or "?" is allowed, so "app-1.2.exe" passes and "sub/app.exe" doesn't.
const QRegularExpression INSTALLER_NAME(QStringLiteral("\\A[A-Za-z0-9._-]+\\.exe\\z"));
const QRegularExpression SHA256_HEX(QStringLiteral("\\A[0-9a-f]{64}\\z"));

QString required_text(const nlohmann::ordered_json& feed, const char* key) {
    if (!feed.contains(key)) throw std::invalid_argument(std::string("The feed has no ") + key + ".");
    return text_of(feed.at(key));
}

bool keeps_the_rules(const nlohmann::ordered_json& feed, const QString& base) {
    if (!feed.is_object()) return false;
    const auto product = feed.find("product");
    if (product == feed.end() || !product->is_string() || product->get<std::string>() != "mendrel") return false;
    if (!truthy(feed.value("sig", nlohmann::ordered_json())) || !feed.contains("url")) return false;
    const QString url = text_of(feed.at("url"));
    // What follows the base must be a bare file name, so a base without its closing "/" would
    // leave "/app.exe" and refuse every installer.
    if (!url.startsWith(base) || !INSTALLER_NAME.match(url.mid(base.size())).hasMatch()) return false;
    if (!SHA256_HEX.match(member_text(feed, "sha256")).hasMatch()) return false;
    // A missing or null size reads as 0 and is refused here; a text that is no number throws,
    // which verify() turns into false.
    return whole_number(feed.value("size", nlohmann::ordered_json())) > 0;
}

}  // namespace

// The order of the lines is part of what is signed. Notes enter as a hash, so their own line
// breaks can't add lines, and absent notes count as the empty text. The size is normalised: 42,
// 42.0 and "42" all give the line "42".
QByteArray message(const nlohmann::ordered_json& feed) {
    const nlohmann::ordered_json notes = feed.value("notes", nlohmann::ordered_json());
    const QString notes_text = truthy(notes) ? text_of(notes) : QString();
    if (!feed.contains("size")) throw std::invalid_argument("The feed has no size.");
    const QStringList lines = {QStringLiteral("ZORNMDR1"),
                               required_text(feed, "product"),
                               required_text(feed, "version"),
                               required_text(feed, "url"),
                               required_text(feed, "sha256"),
                               QString::number(whole_number(feed.at("size"))),
                               required_text(feed, "min_edition"),
                               QString::fromLatin1(sha256_hex(notes_text.toUtf8()))};
    return lines.join(QLatin1Char('\n')).toUtf8();
}

bool verify(const nlohmann::ordered_json& feed, const QStringList& keys, const QString& base) {
    try {
        if (!keeps_the_rules(feed, base)) return false;
        const auto signature = base64_strict(QByteArray::fromStdString(text_of(feed.at("sig")).toStdString()));
        if (!signature) return false;
        for (const QString& key_text : keys.isEmpty() ? FEED_KEYS : keys) {
            try {
                if (key_text.startsWith(QLatin1String("@@"))) continue;
                const auto key = base64url(key_text.toLatin1());
                if (key && key->size() == 32 && ed25519_verify(*key, message(feed), *signature)) return true;
            } catch (const std::exception&) {
                continue;  // this key's message could not be built: try the next
            }
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<UpdateInfo> check(const FeedQuery& query) {
    net::Request rq = update_request(query.url, query.timeout, query.transport);
    rq.headers = {{"User-Agent", "Halvane-Mendrel/" + query.current_version.toUtf8()}, {"Cache-Control", "no-cache"}};
    const std::optional<nlohmann::ordered_json> feed = fetch_json(rq, query.transport.cancel);
    if (!feed || !verify(*feed, query.keys, query.base)) return std::nullopt;
    // verify() succeeds only if message() could be built, so version, url and size are present and
    // at() doesn't throw below.
    const QString version = text_of(feed->at("version"));
    if (!is_newer(version, query.current_version)) return std::nullopt;
    const QString url = text_of(feed->at("url"));
    const nlohmann::ordered_json notes = feed->value("notes", nlohmann::ordered_json());
    UpdateInfo info = nlohmann::ordered_json::object();
    info["latest"] = version.toStdString();
    info["suite"] = version.toStdString();
    info["url"] = url.toStdString();
    info["sha256"] = member_text(*feed, "sha256").toLower().toStdString();
    info["size"] = whole_number(feed->at("size"));
    info["notes"] = truthy(notes) ? text_of(notes).toStdString() : std::string();
    info["filename"] = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1).toStdString();
    return info;
}

}  // namespace zorncad::update::feed
