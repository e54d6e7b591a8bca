#pragma once
// A whole cut-ready sign in one call: the blank, an optional border band,
// mounting holes, text lines fitted into the free area of the plate, and
// either the letters cut out and held by bridges or the text left as text.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geom/core/points.h"
#include "geom/core/segments.h"
#include "geos/geometry.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/common/text_fit.h"

namespace zorncad::generators::signs {

// The mounting-hole modes the dialogs offer; "None" (or any other text) makes none.
inline constexpr std::array<std::string_view, 5> HOLE_MODES{"None", "4 corners", "2 top corners", "Top center (hang)",
                                                            "2 sides middle"};

// Inches; the blank lies in the box from (0, 0) to (W, H).
struct SignSpec {
    std::string kind = "Rectangle";  // one of common::SIGN_SHAPES
    double W = 24.0;
    double H = 12.0;
    double radius = 0.0;  // corner radius of a rounded rectangle
    common::TextLines lines;
    std::string family = "Arial";
    std::string style = "Bold";
    double spacing = 0.0;  // letter spacing, a share of each line's capital height
    double margin = 0.75;  // text to plate edge, border band and every hole disc
    std::string hole_mode = "None";
    double hole_d = 0.0;        // 0 or less: no holes
    double hole_inset = 0.6;    // hole centres from the edges of the blank's box
    double border_w = 0.0;      // width of the border band; 0 or less: no border
    double border_inset = 0.0;  // blank edge to the outer edge of the band
    double bridge_w = 0.15;     // bridges that hold the islands of cut-out letters
    bool text_cut = true;       // letters cut out and bridged, else left as Text entities
    std::string layer = "CUT";
};

namespace detail {

// The mounting-hole centres of a mode for a W by H blank, `ins` in from the
// box's edges: "4 corners" lower left, lower right, upper left, upper right;
// "2 top corners"; "Top center (hang)"; "2 sides middle" left then right;
// none for any other text.
std::vector<geom::Pt> _hole_spots(std::string_view mode, double W, double H, double ins);

}  // namespace detail

// Least metal kept around a mounting hole where the border groove passes it.
inline constexpr double MIN_HOLE_COLLAR = 0.15;

// The ring of metal (beyond the hole's radius) the border groove keeps clear
// of a hole hole_d across: half the hole's diameter, MIN_HOLE_COLLAR at least.
double hole_collar(double hole_d);

// The hole spots of the sign that get no hole, in spot order: those whose
// hole would come within 0.05 of the blank's edge (a corner of a rounded or
// shaped blank, an inset smaller than the hole).
std::vector<geom::Pt> unplaced_holes(const SignSpec& spec);

// The plate region with each island (a letter's counter, the panel inside a
// border band) joined to the metal around it by vertical strips bridge_w wide
// on both sides, as closed outlines on `layer`; the cut-outs of the bridged
// plate are made cuttable at PLATE_LIMITS (geom::cuttable_cutout), so a scrap
// of cut-out a strip leaves beside it stays metal and a bridge meeting a thin
// part of an island keeps a web. Nothing when no island needs a bridge:
// cut-outs that hold nothing are left alone.
std::optional<std::vector<std::shared_ptr<geom::Poly>>> bridge_islands(const geos::GeomRef& plate, double bridge_w,
                                                                       const std::string& layer);

// The sign on spec.layer. Without cut-out, or when nothing needs a bridge:
// plate outlines, hole circles (a hole that would come within 0.05 of the
// blank's edge is left out: unplaced_holes), border band outlines, then the
// fitted Texts. Where the border band would meet a hole, the band stops a
// hole_collar short of it, so the hole stays round with metal all round.
// With cut-out and a bridge: the closed outlines of the bridged sign, whose
// cut-outs are united where they overlap. The
// text area is the blank inset by the margin (and the border), the whole
// blank when that leaves nothing, less a disc of hole radius + margin around
// every spot. ValueError for a blank size that is not above 0, for text
// weights fit_text_lines refuses, and for text when the holes leave no area.
std::vector<geom::EntityPtr> make_sign(const SignSpec& spec);

}  // namespace zorncad::generators::signs
