#include "torvex/check/crossing.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/check/steel.h"
#include "torvex/rules/tables.h"

namespace torvex::check {

namespace {

// How far round the meeting of two outlines its finding reaches, inches.
constexpr double MEETING_MARGIN = 0.03;

std::string crossing_words(const intake::Finding& f) {
    return "Contours " + std::to_string(f.contour_ids[0]) + " and " + std::to_string(f.contour_ids[1]) +
           " touch or cross - overlapping artwork; the cut result may differ from the preview.";
}

detail::Meeting meeting_of(std::size_t other, geos::Geometry meeting) {
    if (meeting.is_empty()) return {other, geos::Geometry(), {}};
    if (meeting.type() != geos::GeomType::MultiPoint) return {other, std::move(meeting), {}};
    intake::Points points;
    points.reserve(static_cast<std::size_t>(meeting.num_parts()));
    for (int k = 0; k < meeting.num_parts(); ++k) points.push_back(meeting.part(k).coords().front());
    return {other, geos::Geometry(), std::move(points)};
}

}  // namespace

void detail::_check_crossing(const std::vector<intake::Contour>& contours, std::vector<intake::Finding>& findings,
                             base::Progress* progress) {
    _crossings_at(_meetings(contours, progress), findings, progress);
}

detail::Meetings detail::_meetings(const std::vector<intake::Contour>& contours, base::Progress* progress) {
    Meetings found;
    if (contours.size() < 2) return found;
    // Each ring is made where it is tested: the rings of every outline at
    // once would double the drawing's geometry for the length of the check.
    std::vector<base::Box> boxes;
    boxes.reserve(contours.size());
    for (const intake::Contour& c : contours) boxes.push_back(c.bounds());
    const geos::StrTree tree(boxes);
    // Ring by ring on several threads, each ring's meetings (the later ring
    // and where they meet) in its slot; the findings are made after, so
    // that the threads hold no more than the meetings.
    auto& of_ring = found.of_ring;
    of_ring.resize(contours.size());
    geos::in_threads(contours.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        // Each pair is met from both sides: only the sighting from the lower
        // position is tested, before any exact test runs.
        std::vector<std::size_t> later;
        for (std::size_t j : tree.query(boxes[i]))
            if (j > i) later.push_back(j);
        if (later.empty()) return;
        // An outline of many vertices is tested against many partners: index it once.
        const geos::Geometry own = geos::linear_ring(contours[i].ring());
        const geos::PreparedGeometry ring(own.clone());
        for (std::size_t j : later) {
            const geos::Geometry other = geos::linear_ring(contours[j].ring());
            if (!ring.intersects(other)) continue;
            of_ring[i].push_back(meeting_of(j, geos::intersection(own, other)));
        }
    });
    for (const auto& meetings : of_ring) found.count += meetings.size();
    return found;
}

void detail::_crossings_at(Meetings meetings, std::vector<intake::Finding>& findings, base::Progress* progress) {
    // Room for exactly these: a drawing of crossing artwork meets hundreds
    // of thousands of pairs, and each growth of the list holds it twice
    // while it moves.
    findings.reserve(findings.size() + meetings.count);
    auto& of_ring = meetings.of_ring;
    for (std::size_t i = 0; i < of_ring.size(); ++i) {
        base::step(progress, i, of_ring.size());
        for (Meeting& meeting : of_ring[i])
            findings.push_back({std::string(rules::YELLOW), "CROSSING", std::string(), std::move(meeting.geom),
                                {i, meeting.other}, MEETING_MARGIN, crossing_words, std::move(meeting.points)});
        of_ring[i] = Meetings::OfRing();
    }
}

namespace {

// Parts drawn a kerf apart measure a hair less after floating-point sums.
constexpr double GAP_SLACK = 1e-6;

}  // namespace

void detail::_check_part_gaps(const std::vector<geos::GeomRef>& parts, const std::vector<Island>& islands,
                              double kerf, const ContourTree& tree, std::vector<intake::Finding>& findings,
                              base::Progress* progress) {
    // The parts, then the islands: an island closer than the kerf to the
    // steel round its hole (or to another island) is eaten the same way. An
    // island the kerf burns away is named lost already and is not cut.
    std::vector<geos::GeomRef> pieces(parts);
    for (const Island& island : islands)
        if (!island.burnt) pieces.push_back(island.poly);
    if (pieces.size() < 2 || !(kerf > 0)) return;
    // The gaps are measured piece by piece on several threads, which share
    // the pieces read-only (their boxes filled first); the closer neighbours
    // of each land in its slot, as (neighbour, gap).
    std::vector<base::Box> boxes;
    for (const geos::GeomRef& p : pieces) boxes.push_back(p.bounds());
    const geos::StrTree index(boxes);
    std::vector<std::vector<std::pair<std::size_t, double>>> close(pieces.size());
    geos::in_threads(pieces.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        const base::Box b = boxes[i];
        std::vector<std::size_t> near;
        for (std::size_t j : index.query(base::Box{b.x0 - kerf, b.y0 - kerf, b.x1 + kerf, b.y1 + kerf}))
            if (j > i) near.push_back(j);
        if (near.empty()) return;
        const geos::PreparedGeometry piece(pieces[i].clone());
        for (std::size_t j : near) {
            const double gap = piece.distance(pieces[j]);
            if (gap < kerf - GAP_SLACK) close[i].emplace_back(j, gap);
        }
    });
    // The strip where both half-kerfs overlap lies within half a kerf of
    // both boxes: each piece is grown only where it can reach the other.
    const auto meeting = [&](std::size_t a, std::size_t b) {
        const base::Box& ba = boxes[a];
        const base::Box& bb = boxes[b];
        const base::Box reach{std::max(ba.x0, bb.x0) - kerf, std::max(ba.y0, bb.y0) - kerf,
                              std::min(ba.x1, bb.x1) + kerf, std::min(ba.y1, bb.y1) + kerf};
        const geos::Geometry strip = geos::intersection(geos::buffer(geos::clip_by_box(pieces[a], reach), kerf / 2),
                                                        geos::buffer(geos::clip_by_box(pieces[b], reach), kerf / 2));
        const double m = kerf / 2;
        return geos::clip_by_box(strip, base::Box{reach.x0 + m, reach.y0 + m, reach.x1 - m, reach.y1 - m});
    };
    // The strips of the pairs, piece by piece on several threads, each in its slot.
    std::vector<std::vector<geos::Geometry>> strips(pieces.size());
    geos::in_threads(pieces.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        for (const auto& pair : close[i]) strips[i].push_back(meeting(i, pair.first));
    });
    const std::string outcome =
        ", closer than the kerf " + base::format_fixed(kerf, 3) + "\" - cutting one eats into the other.";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        base::step(progress, i, pieces.size());
        if (close[i].empty()) continue;
        const std::vector<std::size_t> ids_of_piece = tree.contours_at(pieces[i]);
        for (std::size_t n = 0; n < close[i].size(); ++n) {
            const auto& [j, gap] = close[i][n];
            std::vector<std::size_t> ids = ids_of_piece;
            for (std::size_t id : tree.contours_at(pieces[j])) ids.push_back(id);
            // An island (the later piece) is named first, then what it is close to.
            const bool both_parts = j < parts.size();
            const std::string pair =
                both_parts ? "Parts " + std::to_string(i + 1) + " and " + std::to_string(j + 1)
                           : "Island " + detail::_describe(pieces[j]) + " and " +
                                 (i < parts.size() ? "part " + std::to_string(i + 1)
                                                   : "island " + detail::_describe(pieces[i]));
            findings.push_back({std::string(rules::YELLOW),
                                both_parts ? "PART_GAP" : "ISLAND_GAP",
                                pair + " are " + base::format_fixed(gap, 3) + "\" apart" + outcome,
                                std::move(strips[i][n]),
                                std::move(ids)});
        }
    }
}

}  // namespace torvex::check
