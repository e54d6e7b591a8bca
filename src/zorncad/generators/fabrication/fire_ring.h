#pragma once
// The flat steel of a rolled fire-pit ring: one strip as tall as the ring and
// as long as its centreline circumference, with solid bands along the top and
// bottom, a row of repeated pictures cut through between them and round air
// holes along the bottom band; cut into equal sections where the table is too
// short, every seam (the closing one too) bolted through a splice plate.
// Inches.
#include <string>
#include <vector>

#include "zorncad/generators/fabrication/generated.h"

namespace zorncad::generators::fabrication {

// Limits that keep a mistyped size from running away; the pickers stay far
// below them.
inline constexpr long long MAX_RING_SECTIONS = 1000;
inline constexpr long long MAX_RING_PICTURES = 2000;
inline constexpr long long MAX_AIR_HOLES = 10000;
// The motif used when no picture name is usable.
inline constexpr const char* DEFAULT_RING_ART = "Pine tree";

struct FireRingSpec {
    double D = 36.0;                                  // ring diameter, measured as `mode` says
    double H = 12.0;                                  // ring height: the strip's height
    double t = 0.1875;                                // metal thickness; only for the centreline
    std::string mode = "Inside";                      // a DIM_MODES text
    std::vector<std::string> arts{DEFAULT_RING_ART};  // clipart names or "file:<path>", repeated in turn
    int repeats = 8;                                  // pictures asked for round the ring
    double art_frac = 0.62;                           // picture height over the height between the bands
    double band = 1.5;                                // height of the solid band at the top and at the bottom
    bool air_holes = true;
    double hole_d = 1.0;
    double hole_pitch = 4.0;  // least distance between air holes
    double max_len = 95.0;    // longest piece the table can cut
    double splice_w = 2.0;    // splice plate width
    double bolt_d = 0.375;    // bolt holes in the section ends and the plates
    double gap = 1.0;         // between the laid-out pieces
    std::string layer = "CUT";
};

struct FireRingInfo {
    double mean_d = 0;  // centreline diameter
    double length = 0;  // flat length of the whole strip, pi * mean_d
    int sections = 0;
    double section_len = 0;  // length / sections
    int repeats = 0;         // pictures cut: a whole number per section, at least one
};

// The sections stacked downward from the origin (section s from y = -s * (H
// + gap)), each its metal outlines (islands bridged, loose pieces joined,
// 0.2 wide) then its four bolt holes, a quarter of the plate width in from
// either end; then the splice plates (one per seam) in a row right of the
// first section, each its outline then its four holes. Pictures are at most
// 0.85 of their slot wide and never cross a seam; air holes are cut only
// when the band is at least hole_d + 0.5; metal is kept 0.12 round every bolt
// hole. Names that are neither clipart nor customer art are dropped (none
// left: DEFAULT_RING_ART). ValueError for a working diameter of 0 or less,
// bands that leave no height between them, a picture size, longest piece or
// (with air holes) spacing of 0 or less, counts past the limits or sizes that
// are not finite; the customer-art reader's errors pass through.
Generated<FireRingInfo> make_fire_ring(const FireRingSpec& spec = {});

}  // namespace zorncad::generators::fabrication
