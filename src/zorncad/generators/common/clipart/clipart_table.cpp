/*
 * Resolves an art name to a placed region or to cut outlines. A file value goes to the
 * customer-art reader; any other name is looked up in the table, and the function found there
 * draws the motif, which is then placed at the wanted height. The outline function builds on the
 * region function, so both accept the same names and fail in the same way.
 */
#include "zorncad/generators/common/clipart/clipart_table.h"

#include "base/errors.h"
#include "geom/regions/region_entities.h"
#include "zorncad/generators/common/clipart/motifs.h"
#include "zorncad/generators/common/customer_art.h"

namespace zorncad::generators::common::clipart {

// Rows hold function pointers, so nothing is drawn until a motif is asked for. Keep the array size
// equal to the number of rows: a spare element would have an empty name and a null function.
const std::array<ClipartEntry, 21> CLIPART{{
    {"Star", art_star},
    {"Heart", art_heart},
    {"Flame", art_flame},
    {"Horseshoe", art_horseshoe},
    {"Cross", art_cross},
    {"Paw print", art_paw},
    {"Sun", art_sun},
    {"Pine tree", art_tree},
    {"Mountains", art_mountains},
    {"Anchor", art_anchor},
    {"Fish", art_fish},
    {"BBQ smoker", art_smoker},
    {"Kettle grill", art_grill},
    {"Pig", art_pig},
    {"Cow head", art_cow},
    {"Chicken", art_chicken},
    {"Steam train", art_train},
    {"Deer head", art_deer},
    {"BBQ tools", art_utensils},
    {"Flag", art_flag},
    {"Cactus", art_cactus},
}};

MotifFn find_motif(std::string_view name) {
    for (const ClipartEntry& entry : CLIPART) {
        if (entry.name == name) return entry.draw;
    }
    return nullptr;
}

geos::Geometry clipart_region(std::string_view name, double height, bool mirror) {
    // Tested before the table, so a file value never ends in the KeyError below. Only the text
    // after the prefix is passed on as the path.
    if (common::is_file_art(name)) {
        return common::file_art_region(std::string(name.substr(common::FILE_ART_PREFIX.size())), height, mirror);
    }
    const MotifFn draw = find_motif(name);
    if (!draw) throw base::KeyError("No clipart named '" + std::string(name) + "'.");
    return common::place_art(draw(), height, mirror);
}

std::vector<std::shared_ptr<geom::Poly>> clipart_entities(std::string_view name, double height, bool mirror,
                                                          const std::string& layer) {
    return geom::region_to_entities(clipart_region(name, height, mirror), layer);
}

}  // namespace zorncad::generators::common::clipart
