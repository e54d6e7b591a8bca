// Any bytes as an update server's answer: a manifest or a feed is JSON that
// must never be trusted before its signature holds. Whatever the bytes, the
// checks answer yes or no, and a manifest signed with no real key never
// offers an update.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "base/errors.h"
#include "base/json_text.h"
#include "zorncad/update/feed.h"
#include "zorncad/update/manifest.h"
#include "zorncad/update/version.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)zorncad::update::parse_version(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    nlohmann::ordered_json answer;
    try {
        answer = base::json_loads(text);
    } catch (const base::ValueError&) {
        return 0;
    }
    (void)zorncad::update::parse_version(answer);
    if (!answer.is_object()) return 0;
    (void)zorncad::update::canonical(answer);
    try {
        (void)zorncad::update::feed::message(answer);
    } catch (const std::invalid_argument&) {  // a signed field missing: refused, never guessed
    }
    if (zorncad::update::verify_manifest(answer) || zorncad::update::feed::verify(answer)) std::abort();
    return 0;
}
