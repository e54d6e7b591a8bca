/*
 * Fetches a signed JSON manifest and turns it into an update offer. fetch_manifest() builds the
 * address, reads the answer and hands it on only when verify_manifest() accepts the signature over
 * canonical(). evaluate() then picks a version, compares it with the running one and fills the
 * record; it checks no signature itself, so its input has to come from fetch_manifest().
 */
#include "zorncad/update/manifest.h"

#include <QSysInfo>
#include <algorithm>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "zorncad/update/crypto.h"
#include "zorncad/update/version.h"

namespace zorncad::update {

namespace {

// Keys sorted at every depth; UTF-8 byte order is code point order.
nlohmann::ordered_json sorted(const nlohmann::ordered_json& value) {
    // Lists keep their order, since it carries meaning, but objects inside them are still sorted.
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value) out.push_back(sorted(item));
        return out;
    }
    if (!value.is_object()) return value;
    // ordered_json keeps the order of insertion, so inserting the sorted keys one by one is what
    // fixes the order of the output.
    std::vector<std::string> keys;
    for (const auto& [key, _] : value.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const std::string& key : keys) out[key] = sorted(value.at(key));
    return out;
}

// The system's name as a user knows it ("Linux").
QString operating_system() {
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty()) kernel[0] = kernel[0].toUpper();
    return kernel;
}

}  // namespace

QByteArray canonical(const nlohmann::ordered_json& manifest) {
    // Works on a copy, so the caller's manifest keeps its "sig". Only the top-level one is
    // dropped; a nested "sig" stays part of the signed bytes. {"b":1,"sig":"x","a":2} becomes
    // {"a":2,"b":1}.
    nlohmann::ordered_json unsigned_part = manifest;
    if (unsigned_part.is_object()) unsigned_part.erase("sig");
    return QByteArray::fromStdString(base::json_dumps_compact(sorted(unsigned_part)));
}

bool verify_manifest(const nlohmann::ordered_json& manifest, const QString& public_key_b64) {
    try {
        if (!manifest.is_object() || public_key_b64.startsWith(QLatin1String("@@"))) return false;
        const auto sig = manifest.find("sig");
        if (sig == manifest.end() || !sig->is_string()) return false;
        const auto key = base64_lenient(public_key_b64.toLatin1());
        const auto signature = base64_lenient(QByteArray::fromStdString(sig->get<std::string>()));
        if (!key || !signature || key->size() != 32) return false;
        // The signature covers every member except "sig", known or not, so new members can be
        // added to a manifest without a change here.
        return ed25519_verify(*key, canonical(manifest), *signature);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<nlohmann::ordered_json> fetch_manifest(const ManifestQuery& query, QString* failure) {
    std::vector<std::pair<QByteArray, QString>> pairs = {
        {"v", query.current}, {"os", operating_system()}, {"p", query.product}};
    if (!query.machine.isEmpty()) pairs.emplace_back("m", query.machine);
    // An address that already has a query is continued with "&", so a configured "?x=1" survives.
    const QString address = query.url + (query.url.contains(QLatin1Char('?')) ? u'&' : u'?') +
                            QString::fromLatin1(form_encode(pairs));
    net::Request rq = update_request(address, query.timeout, query.transport);
    rq.headers = {{"User-Agent", ("Halvane-" + query.product + "/" + query.current).toUtf8()}};
    std::optional<nlohmann::ordered_json> manifest = fetch_json(rq, query.transport.cancel, failure);
    if (!manifest) return std::nullopt;
    if (!verify_manifest(*manifest, query.public_key_b64)) {
        // Set only when an answer did arrive; for a failed request fetch_json() has already
        // written the reason.
        if (failure) *failure = QStringLiteral("The update manifest's signature does not verify");
        return std::nullopt;
    }
    return manifest;
}

std::optional<UpdateInfo> evaluate(const std::optional<nlohmann::ordered_json>& manifest,
                                   const QString& current_version, const QString& field) {
    if (!manifest || !manifest->is_object()) return std::nullopt;
    const nlohmann::ordered_json& m = *manifest;
    const std::string field_key = field.toStdString();
    nlohmann::ordered_json offered;
    // A false value counts as absent. With {"version":"3.0","app":"2.4"} and the field "app" the
    // offer is 2.4; with "app" empty it is 3.0.
    if (m.contains(field_key) && truthy(m.at(field_key))) {
        offered = m.at(field_key);
    } else if (m.contains("version") && truthy(m.at("version"))) {
        offered = m.at("version");
    }
    // The null test is needed because text_of() would turn null into the text "None".
    const QString latest = offered.is_null() ? QString() : text_of(offered).trimmed();
    if (latest.isEmpty() || !is_newer(latest, current_version)) return std::nullopt;
    const auto notes = m.find("notes");
    UpdateInfo info = nlohmann::ordered_json::object();
    info["latest"] = latest.toStdString();
    // "suite" takes "version" whatever field was asked for, so it can differ from "latest". No
    // "filename" is written, so installer_name() falls back to the address.
    info["suite"] = member_text(m, "version").toStdString();
    info["url"] = member_text(m, "url").toStdString();
    info["sha256"] = member_text(m, "sha256").toLower().toStdString();
    info["size"] = whole_number(m.value("size", nlohmann::ordered_json()));
    info["notes"] = notes != m.end() && truthy(*notes) ? text_of(*notes).toStdString() : std::string();
    return info;
}

}  // namespace zorncad::update
