/*
 * Copies a group of entities into a grid and writes a running number into the texts of each copy.
 * sequence_copies first checks the request, then measures the box of the whole group once and
 * walks the copies, moving every entity by whole steps of box plus gap. Texts that take part go
 * through numbered_text, which puts the zero-filled number where the longest run of "#" stood.
 * Values that cannot be built from leave as ValueError, while a group without an outline comes
 * back as a message in the result.
 */
#include "zorncad/generators/paths/numbered_copies.h"

#include <cmath>
#include <string>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_text.h"
#include "geom/core/paths.h"

namespace zorncad::generators::paths {

namespace {

// Python's str.zfill: zeros after a leading sign up to `width` characters.
std::string zero_filled(long long n, long long width) {
    std::string digits = std::to_string(n);
    if (width <= static_cast<long long>(digits.size())) return digits;
    // The minus sign counts toward the width: -7 at width 4 is two characters long, so two zeros
    // go in at position 1 and give -007.
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    digits.insert(sign, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// The "text" parameter as written (a value that is not text as its JSON form).
std::string text_of(const geom::Text& t) {
    const auto it = t.params->find("text");
    if (it == t.params->end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Both the product and the sum are checked, since signed overflow is undefined behaviour in C++
// and could not be detected afterwards.
long long number_of_copy(long long start, long long i, long long step) {
    long long offset = 0, n = 0;
    if (__builtin_mul_overflow(i, step, &offset) || __builtin_add_overflow(start, offset, &n)) {
        throw base::ValueError("Copy numbers run beyond the largest whole number.");
    }
    return n;
}

}  // namespace

std::string numbered_text(std::string_view txt, long long n, std::optional<long long> pad) {
    const bool padded = pad && *pad != 0;
    if (padded && *pad > MAX_NUMBER_WIDTH) {
        throw base::ValueError("Number width must be at most " + std::to_string(MAX_NUMBER_WIDTH) + ": " +
                               std::to_string(*pad) + ".");
    }
    // i jumps to the end of each run, so a run is measured once and as a whole. "A##-###" ends
    // with best_at 4 and best_len 3, and with n = 7 becomes "A##-007".
    std::size_t best_at = std::string_view::npos, best_len = 0;
    for (std::size_t i = 0; i < txt.size();) {
        if (txt[i] != '#') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < txt.size() && txt[j] == '#') ++j;
        if (j - i > best_len) {
            best_at = i;
            best_len = j - i;
        }
        i = j;
    }
    if (best_at == std::string_view::npos) return zero_filled(n, padded ? *pad : 0);
    // A negative pad also replaces the run's length, and then adds no zeros.
    const long long width = padded ? *pad : static_cast<long long>(best_len);
    return std::string(txt.substr(0, best_at)) + zero_filled(n, width) + std::string(txt.substr(best_at + best_len));
}

NumberedCopies sequence_copies(const std::vector<geom::EntityPtr>& ents, long long start, long long count,
                               long long step, long long cols, double gap_x, double gap_y,
                               std::optional<long long> pad) {
    // Returning here for an empty group also keeps the entity limit below from dividing by zero.
    if (ents.empty() || count <= 0) return {};
    if (cols < 1) throw base::ValueError("Copies per row must be at least 1: " + std::to_string(cols) + ".");
    if (!std::isfinite(gap_x) || !std::isfinite(gap_y)) {
        throw base::ValueError("Gaps between numbered copies must be finite numbers.");
    }
    // Dividing the limit avoids an overflow that count times group size could cause, and makes the
    // product in reserve safe to form. For 3 entities the quotient is 166666, so at most 499998
    // are made.
    if (count > MAX_NUMBERED_ENTITIES / static_cast<long long>(ents.size())) {
        throw base::ValueError("Too many numbered copies: " + std::to_string(count) + " of " +
                               std::to_string(ents.size()) + " entities (at most " +
                               std::to_string(MAX_NUMBERED_ENTITIES) + " entities in all).");
    }

    std::vector<geom::Seg> segs;
    for (const geom::EntityPtr& e : ents) {
        std::vector<geom::Seg> own = e->all_segs();
        segs.insert(segs.end(), own.begin(), own.end());
    }
    const geom::Box box = geom::segs_bbox(segs);
    if (box.empty()) return {{}, "The tag has no outline to measure."};
    const double w = box.x1 - box.x0;
    const double h = box.y1 - box.y0;

    // A group with a marked text numbers only its marked texts: a maker's name
    // beside the serial stays a name.
    bool any_marked = false;
    for (const geom::EntityPtr& e : ents) {
        if (const auto* t = e->as<geom::Text>()) any_marked = any_marked || text_of(*t).find('#') != std::string::npos;
    }

    NumberedCopies result;
    std::vector<geom::MutableEntityPtr>& out = result.copies;
    out.reserve(static_cast<std::size_t>(count) * ents.size());
    for (long long i = 0; i < count; ++i) {
        const long long n = number_of_copy(start, i, step);
        // Copies fill a row before the next starts: with 5 columns copy 7 lands in column 2, row
        // 1. A box 2 wide and 1 high with gaps of 0.25 moves it by (4.5, -1.25).
        const long long col = i % cols;
        const long long row = i / cols;
        const double dx = static_cast<double>(col) * (w + gap_x);
        const double dy = -static_cast<double>(row) * (h + gap_y);
        // Finite gaps are not enough: a huge one multiplied by the column or row can still
        // overflow to infinity.
        if (!std::isfinite(dx) || !std::isfinite(dy)) {
            throw base::ValueError("Numbered copies would be placed beyond any finite position.");
        }
        const geom::Affine M = geom::Affine::translate(dx, dy);
        for (const geom::EntityPtr& e : ents) {
            geom::MutableEntityPtr c = e->transformed(M);
            c->id = geom::new_id();
            c->cut = e->cut;
            c->lead = e->lead;
            if (auto* t = c->as<geom::Text>()) {
                const std::string old = text_of(*t);
                if (!any_marked || old.find('#') != std::string::npos) {
                    // The record is copied, changed and assigned back whole. invalidate has to
                    // follow the assignment, so that the outlines are rebuilt from the new text.
                    geom::Record params = *t->params;
                    params["text"] = numbered_text(old, n, pad);
                    t->params = std::move(params);
                    t->invalidate();
                }
            }
            out.push_back(std::move(c));
        }
    }
    return result;
}

}  // namespace zorncad::generators::paths
