#pragma once
// The family monogram, cut from one plate: a big initial (or art in its
// place) in a frame or standing alone, with a band across its middle through
// which the family name and an Est. line are cut.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::decorative {

// The frame choices in the order the dialog offers them; any other text gives
// the circle.
inline constexpr std::array<std::string_view, 4> MONO_FRAMES{"Circle", "Rounded square", "Shield",
                                                             "Split letter (no frame)"};

// Lengths in inches.
struct MonogramSpec {
    std::string initial;  // first two characters after trimming; "B" when blank
    std::string name;     // cut through the band
    std::string est;      // cut under the name
    std::string family = "Times New Roman";
    std::string style = "Bold";
    std::string name_family;  // empty: family
    std::string name_style;   // empty: style
    double size = 18.0;       // circle diameter, square side, shield width, or split letter height
    std::string frame = "Circle";
    double ring_w = 0.75;     // frame width; the split letter has none
    double band_frac = 0.22;  // band height over size
    double bridge_w = 0.15;
    std::string layer = "CUT";
    std::string art;  // a clipart name or "file:<path>" in place of the initial; empty: none
};

// The monogram as closed outlines on spec.layer, cut side "auto", one piece of
// metal with its loose middles bridged. In a frame the letter (or art) stands
// inside the opening, clear of the frame by half the frame width (0.15 at
// least), shrunk from its fitted size where it would reach further. Empty
// when the initial has no outline.
// ValueError for a size of 0 or less, or a frame so wide it leaves no opening;
// errors of the text builder and the art lookup pass through.
std::vector<std::shared_ptr<geom::Poly>> make_monogram(const MonogramSpec& spec);

}  // namespace zorncad::generators::decorative
