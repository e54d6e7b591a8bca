#pragma once
// Plate sprockets for standard roller chain, centred on the origin with a
// roller seat on +X and the keyway on +Y. Inches.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"
#include "geos/geometry.h"
#include "zorncad/annotate/part_tables.h"

namespace zorncad::generators::parts {

// The chain numbers, in the order the part generator lists them, with
// their pitch and roller diameter.
using annotate::ANSI_CHAIN;
using annotate::ChainSize;

// Most teeth a sprocket is built with (the part generator offers 6 to 200).
inline constexpr long long MAX_SPROCKET_TEETH = 2000;

// The sprocket's figures, inches.
struct SprocketRecord {
    double pitch_dia = 0.0;    // PD, the circle through the roller centres
    double outside_dia = 0.0;  // OD, the circle of the tooth tops
    double seat_dia = 0.0;     // ds, each roller seat
    // {"pitch_dia", "outside_dia", "seat_dia"} in that order.
    geom::Record to_dict() const;
};

struct SprocketRegion {
    geos::Geometry region;
    SprocketRecord record;
};

struct Sprocket {
    // Closed polylines: the toothed outline, then the bore with its keyway.
    std::vector<std::shared_ptr<geom::Poly>> entities;
    SprocketRecord record;
};

// The row of ANSI_CHAIN for `chain`; KeyError naming it when there is none.
const ChainSize& chain_size(std::string_view chain);

// The toothed plate for the whole part of `teeth`: the pitch disc with one
// tooth between each pair of neighbouring rollers, each flank an arc of
// radius p - ds/2 about the far roller and each top on the outside circle,
// and a round seat of diameter ds = 1.005 Dr + 0.003 about every roller
// centre. KeyError for an unknown chain; ValueError for a tooth count outside
// 1 to MAX_SPROCKET_TEETH.
SprocketRegion sprocket_region(double teeth, std::string_view chain);

// sprocket_region with the bore and keyway of hub_holes cut out, as closed
// polylines on `layer` with arcs fitted; the record is sprocket_region's.
Sprocket make_sprocket(double teeth, std::string_view chain, double bore = 0.0, double key_w = 0.0, double key_d = 0.0,
                       const std::string& layer = "CUT");

}  // namespace zorncad::generators::parts
