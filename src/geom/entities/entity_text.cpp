/*
 * Holds text as a parameter mapping plus a placement, and turns it into outlines through a builder
 * installed from outside. local_rings() lays the text out once and keeps the result; rings() maps
 * that through M, and paths() and explode() build on rings(). set_text_builder() therefore has to
 * run before an outline is requested, while records and labels work without it.
 */
#include "geom/entities/entity_text.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

namespace {

TextBuilder& builder_slot() {
    static TextBuilder builder;
    return builder;
}

TextParamsCheck& check_slot() {
    static TextParamsCheck check;
    return check;
}

// The first `count` code points of UTF-8 text (a broken sequence counts its
// bytes one by one rather than running past the end).
std::string first_code_points(const std::string& text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        unsigned char lead = static_cast<unsigned char>(text[pos]);
        // The lead byte tells the length of a sequence: 0xC3 shifted right by 5 is 6, so two
        // bytes. A stray continuation byte matches no pattern and counts as one.
        std::size_t width = lead < 0x80           ? 1
                            : (lead >> 5) == 0x6  ? 2
                            : (lead >> 4) == 0xE  ? 3
                            : (lead >> 3) == 0x1E ? 4
                                                  : 1;
        // Clamped because a sequence cut off at the end of the text would otherwise push pos past
        // it.
        pos = std::min(text.size(), pos + width);
    }
    return text.substr(0, pos);
}

std::string param_text(const Record& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end()) return {};
    // A value that is not text is shown as its JSON form, so the number 12 reads "12".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void set_text_builder(TextBuilder builder, TextParamsCheck check) {
    // Texts already laid out keep their stored rings. The slots are assigned without a lock, so
    // install before other threads use text.
    builder_slot() = std::move(builder);
    check_slot() = std::move(check);
}

void check_text_params(const Record& params) {
    // With no check installed, every parameter set is accepted.
    if (const TextParamsCheck& check = check_slot()) check(params);
}

const Record& Text::DEFAULTS() {
    static const Record defaults = {
        {"text", "TEXT"}, {"family", "Arial"},   {"style", "Bold"},       {"font_file", ""},     {"height", 1.0},
        {"spacing", 0.0}, {"line_spacing", 1.4}, {"align", "left"},       {"arc_radius", 0.0},   {"arc_mode", "top"},
        {"weld", true},   {"stencil", false},    {"bridge_width", 0.125}, {"word_spacing", 0.0},
    };
    return defaults;
}

// The null pointer becomes a null record, which counts as no parameters given.
Text::Text() : Text(nullptr) {}

Text::Text(const Record& given, std::optional<Affine> placement, std::string layer)
    : Entity(std::move(layer)), params(DEFAULTS()), M(placement.value_or(Affine{})) {
    if (!given.is_null() && !given.is_object()) {
        throw base::ValueError("Text parameters must be a mapping.");
    }
    if (given.is_object()) {
        // Overrides key by key: {"height": 2.0} leaves the other defaults in place. Keys without a
        // default are added as well.
        for (const auto& [key, value] : given.items()) (*params)[key] = value;
    }
}

std::shared_ptr<const Rings> Text::local_rings() const {
    // The stored rings are in local coordinates and do not include M, so a change of placement
    // does not make them stale.
    if (std::shared_ptr<const Rings> laid_out = local_.get()) return laid_out;
    const TextBuilder& builder = builder_slot();
    if (!builder) throw std::logic_error("No text builder is installed.");
    // Two threads asking at once both lay it out, to the same rings.
    auto laid_out = std::make_shared<const Rings>(builder(*params));
    local_.set(laid_out);
    return laid_out;
}

Rings Text::rings() const {
    // Holding the shared pointer keeps the rings alive for the whole loop.
    std::shared_ptr<const Rings> local = local_rings();
    Rings placed;
    placed.reserve(local->size());
    for (const Ring& ring : *local) {
        Ring out;
        out.reserve(ring.size());
        for (const Pt& p : ring) out.push_back(M.apply(p));
        placed.push_back(std::move(out));
    }
    return placed;
}

std::vector<Path> Text::paths() const {
    std::vector<Path> out;
    for (const Ring& ring : rings()) {
        std::size_t n = ring.size();
        if (n < 2) continue;
        Path path{{}, true};
        path.segs.reserve(n);
        // The remainder closes the ring, so its first point need not be repeated: with n = 3, i =
        // 2 leads back to point 0.
        for (std::size_t i = 0; i < n; ++i) path.segs.push_back(LineSeg{ring[i], ring[(i + 1) % n]});
        out.push_back(std::move(path));
    }
    return out;
}

MutableEntityPtr Text::transformed(const Affine& T) const {
    auto image = std::static_pointer_cast<Text>(clone());
    // Only the placement changes. Mirrors and uneven scales need no flattening here, as the rings
    // are made of points and straight edges.
    image->M = T * M;
    return image;
}

// The insertion point is where M puts the local origin: a shift by (3, 4) gives (3, 4).
std::vector<SnapPoint> Text::snap_points() const { return {{M.apply({0.0, 0.0}), "insert"}}; }

Record Text::to_dict() const {
    Record d = record_head("text");
    // Writes the merged parameters, defaults included, so a record read back does not depend on
    // the defaults of that moment.
    d["params"] = *params;
    auto list = M.tolist();
    d["M"] = Record::array({list[0], list[1], list[2], list[3], list[4], list[5]});
    return d;
}

std::string Text::describe() const {
    std::string words = param_text(*params, "text");
    std::string shown;
    for (char ch : words) {
        // Line breaks are replaced before the cut to 24, so a break uses three of those places.
        if (ch == '\n') {
            shown += " / ";
        } else {
            shown += ch;
        }
    }
    return "Text \"" + first_code_points(shown, 24) + "\"  " + param_text(*params, "family") + " " +
           param_text(*params, "style");
}

std::vector<std::shared_ptr<Poly>> Text::explode() const {
    std::vector<std::shared_ptr<Poly>> polys;
    for (Ring& ring : rings()) {
        // The rings are a fresh copy, so their points can be moved out. Two-point rings, which
        // paths() does draw, are left out because they enclose nothing.
        if (ring.size() > 2) polys.push_back(std::make_shared<Poly>(std::move(ring), std::nullopt, true, layer));
    }
    return polys;
}

}  // namespace zorncad::geom
