#include "zorncad/generators/parts/finger_box.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/errors.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/parts/finger_joints.h"
#include "zorncad/generators/parts/screw_lid.h"

namespace zorncad::generators::parts {

namespace {

// Blocks sit closer together than the other pieces: this share of the gap.
constexpr double BLOCK_GAP_SHARE = 0.6;

std::string lid_mode(const BoxLid& lid) {
    if (const bool* flag = std::get_if<bool>(&lid)) return *flag ? "finger" : "none";
    const std::string& text = std::get<std::string>(lid);
    return text.empty() ? "none" : text;
}

void check_sizes(std::initializer_list<std::pair<double, const char*>> sizes) {
    for (const auto& [value, what] : sizes) common::finite(value, what);
}

// One piece of the flat layout: its region, placed with its lower-left corner at (x, y).
struct Placed {
    const geos::Geometry* region;
    double x, y;
};

}  // namespace

std::vector<std::shared_ptr<geom::Poly>> make_box(double W, double D, double H, double t, double finger,
                                                  const BoxLid& lid, double gap, const std::string& layer,
                                                  double screw_d, double tap_d, double block, double block_layers,
                                                  bool locator, double clearance, ScrewLidFigures* info) {
    check_sizes({{W, "Box width"},
                 {D, "Box depth"},
                 {H, "Box height"},
                 {t, "Sheet thickness"},
                 {gap, "Gap between pieces"},
                 {screw_d, "Screw hole diameter"},
                 {tap_d, "Tap drill diameter"},
                 {block, "Screw block size"},
                 {clearance, "Locator clearance"}});
    if (common::finite(finger, "Finger width") == 0) throw base::ValueError("Finger width must not be 0.");
    const std::string mode = lid_mode(lid);
    const bool finger_lid = mode == "finger";
    const bool screw_lid = mode == "screw";
    const long long layers =
        screw_lid ? common::whole_part(std::max(block_layers, 1.0), 1, MAX_BLOCK_LAYERS, "Block layers") : 1;

    const double wall_h = screw_lid ? H - t : H;
    const long long nW = detail::_odd(W / finger);
    const long long nD = detail::_odd(D / finger);
    const long long nH = detail::_odd(wall_h / finger);

    std::vector<EdgeFingers> front_edges{{"b", nW, "odd"}, {"l", nH, "odd"}, {"r", nH, "odd"}};
    std::vector<EdgeFingers> side_edges{{"b", nD, "odd"}, {"l", nH, "even"}, {"r", nH, "even"}};
    if (finger_lid) {
        front_edges.push_back({"t", nW, "odd"});
        side_edges.push_back({"t", nD, "odd"});
    }
    const geos::Geometry front = panel(W, wall_h, front_edges, t);
    const geos::Geometry side = panel(D, wall_h, side_edges, t);
    const geos::Geometry bottom =
        panel(W, D, {{"b", nW, "even"}, {"t", nW, "even"}, {"l", nD, "even"}, {"r", nD, "even"}}, t);

    const double row2 = 2 * wall_h + 2 * gap;
    std::vector<Placed> layout{{&front, 0, 0},
                               {&front, W + gap, 0},
                               {&side, 0, wall_h + gap},
                               {&side, D + gap, wall_h + gap},
                               {&bottom, 0, row2}};
    if (finger_lid) layout.push_back({&bottom, W + gap, row2});

    std::optional<ScrewLidPieces> screw;
    if (screw_lid) {
        screw = screw_lid_pieces(W, D, t, screw_d, tap_d, block, locator, clearance);
        layout.push_back({&screw->lid, W + gap, row2});
        const double y1 = 2 * wall_h + 3 * gap + D;
        double y2 = y1;
        if (screw->locator) {
            layout.push_back({&*screw->locator, 0, y1});
            y2 = y1 + (D - 2 * t - 2 * clearance) + gap;
        }
        const long long blocks = screw->screws * layers;
        double x = 0.0;
        for (long long k = 0; k < blocks; ++k) {
            layout.push_back({&screw->block, x, y2});
            x += block + BLOCK_GAP_SHARE * gap;
        }
        if (info != nullptr) *info = {screw->screws, blocks, wall_h};
    }

    std::vector<std::shared_ptr<geom::Poly>> out;
    for (const Placed& piece : layout) {
        const geos::Geometry moved = geom::transformed_region(*piece.region, geom::Affine::translate(piece.x, piece.y));
        for (auto& poly : geom::region_to_entities(moved, layer)) out.push_back(std::move(poly));
    }
    return out;
}

}  // namespace zorncad::generators::parts
