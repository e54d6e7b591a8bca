#include "torvex/check/crossing.h"

#include <utility>
#include <vector>
#include <string>

#include "base/numbers.h"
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

}  // namespace

void detail::_check_crossing(const std::vector<intake::Contour>& contours, std::vector<intake::Finding>& findings,
                             base::Progress* progress) {
    if (contours.size() < 2) return;
    // The contours' own rings: a copy of every outline would double the
    // drawing's geometry for the length of the check. The threads share them
    // read-only: their boxes are filled first.
    std::vector<geos::GeomRef> rings;
    std::vector<base::Box> boxes;
    rings.reserve(contours.size());
    boxes.reserve(contours.size());
    for (const intake::Contour& c : contours) {
        rings.push_back(c.poly.exterior());
        boxes.push_back(rings.back().bounds());
    }
    const geos::StrTree tree(boxes);
    // Ring by ring on several threads, each ring's meetings (the later ring
    // and where they meet) in its slot; the findings are worded after, so
    // that the threads hold no more than the meetings.
    using Meetings = std::vector<std::pair<std::size_t, geos::Geometry>>;
    std::vector<Meetings> of_ring(rings.size());
    geos::in_threads(rings.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        // Each pair is met from both sides: only the sighting from the lower
        // position is tested, before any exact test runs.
        std::vector<std::size_t> later;
        for (std::size_t j : tree.query(boxes[i]))
            if (j > i) later.push_back(j);
        if (later.empty()) return;
        // An outline of many vertices is tested against many partners: index it once.
        const geos::PreparedGeometry ring(rings[i].clone());
        for (std::size_t j : later) {
            if (!ring.intersects(rings[j])) continue;
            geos::Geometry meeting = geos::intersection(rings[i], rings[j]);
            of_ring[i].emplace_back(j, meeting.is_empty() ? geos::Geometry() : std::move(meeting));
        }
    });
    // Room for exactly these: a drawing of crossing artwork meets hundreds of
    // thousands of pairs, and the list's doubling would hold half again.
    std::size_t met = 0;
    for (const Meetings& meetings : of_ring) met += meetings.size();
    findings.reserve(findings.size() + met);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        base::step(progress, i, rings.size());
        for (auto& [j, meeting] : of_ring[i])
            findings.push_back({std::string(rules::YELLOW),
                                "CROSSING",
                                "Contours " + std::to_string(i) + " and " + std::to_string(j) +
                                    " touch or cross - overlapping artwork; the cut result may differ from the preview.",
                                std::move(meeting),
                                {i, j},
                                MEETING_MARGIN});
        of_ring[i] = Meetings();
    }
}

namespace {

// Parts drawn a kerf apart measure a hair less after floating-point sums.
constexpr double GAP_SLACK = 1e-6;

}  // namespace

void detail::_check_part_gaps(const std::vector<geos::Geometry>& parts, double kerf, const ContourTree& tree,
                              std::vector<intake::Finding>& findings, base::Progress* progress) {
    if (parts.size() < 2 || !(kerf > 0)) return;
    const geos::StrTree index(parts);
    // The gaps are measured part by part on several threads, which share the
    // parts read-only (their boxes filled first); the closer neighbours of
    // each land in its slot, as (neighbour, gap).
    for (const geos::Geometry& p : parts) p.bounds();
    std::vector<std::vector<std::pair<std::size_t, double>>> close(parts.size());
    geos::in_threads(parts.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        const base::Box b = parts[i].bounds();
        std::vector<std::size_t> near;
        for (std::size_t j : index.query(base::Box{b.x0 - kerf, b.y0 - kerf, b.x1 + kerf, b.y1 + kerf}))
            if (j > i) near.push_back(j);
        if (near.empty()) return;
        const geos::PreparedGeometry part(parts[i].clone());
        for (std::size_t j : near) {
            const double gap = part.distance(parts[j]);
            if (gap < kerf - GAP_SLACK) close[i].emplace_back(j, gap);
        }
    });
    // The overlaps of the pairs grown by half the kerf, part by part on
    // several threads, each in its slot. A part is grown again for each pair
    // it is the later of: pairs are few, and holding every grown part until
    // its last pair would cost more memory than the growing costs time.
    std::vector<std::vector<geos::Geometry>> overlaps(parts.size());
    geos::in_threads(parts.size(), CHECK_THREADS, [&](std::size_t i) {
        if (progress != nullptr) progress->check();
        if (close[i].empty()) return;
        const geos::Geometry grown = geos::buffer(parts[i], kerf / 2);
        for (const auto& [j, gap] : close[i])
            overlaps[i].push_back(geos::intersection(grown, geos::buffer(parts[j], kerf / 2)));
    });
    for (std::size_t i = 0; i < parts.size(); ++i) {
        base::step(progress, i, parts.size());
        if (close[i].empty()) continue;
        const std::vector<std::size_t> ids_of_part = tree.contours_at(parts[i]);
        for (std::size_t n = 0; n < close[i].size(); ++n) {
            const auto& [j, gap] = close[i][n];
            std::vector<std::size_t> ids = ids_of_part;
            for (std::size_t id : tree.contours_at(parts[j])) ids.push_back(id);
            findings.push_back({std::string(rules::YELLOW),
                                "PART_GAP",
                                "Parts " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " are " +
                                    base::format_fixed(gap, 3) + "\" apart, closer than the kerf " +
                                    base::format_fixed(kerf, 3) + "\" - cutting one eats into the other.",
                                std::move(overlaps[i][n]),
                                std::move(ids)});
        }
    }
}

}  // namespace torvex::check
