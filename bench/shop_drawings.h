#pragma once
// Drawings of a shop's size for the export benchmarks, drawn through the
// program's own entities: a nest of separate small parts, one big perforated
// plate, a sheet of address signs, and a photo dot portrait at the dialog's
// defaults beside a few other parts. Inches.
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/decorative/brightness.h"
#include "zorncad/generators/decorative/dot_portrait.h"
#include "zorncad/generators/signs/address_signs.h"

namespace shop_drawings {

using zorncad::geom::EntityPtr;
using zorncad::geom::Pt;

inline EntityPtr rect(double x, double y, double w, double h) {
    return std::make_shared<zorncad::geom::Poly>(std::vector<Pt>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}},
                                                 std::nullopt, true);
}

inline EntityPtr hole(double x, double y, double diameter) {
    return std::make_shared<zorncad::geom::Circle>(Pt{x, y}, diameter / 2);
}

inline std::unique_ptr<zorncad::document::Document> drawing_of(const std::vector<EntityPtr>& ents) {
    auto doc = std::make_unique<zorncad::document::Document>();
    doc->add(ents);
    return doc;
}

// `parts` separate 2 x 1 parts with a hole 0.5 across in the middle, in rows
// of 50, half an inch apart.
inline std::vector<EntityPtr> separate_parts(int parts) {
    std::vector<EntityPtr> ents;
    for (int i = 0; i < parts; ++i) {
        const double x = (i % 50) * 2.5, y = (i / 50) * 1.5;
        ents.push_back(rect(x, y, 2, 1));
        ents.push_back(hole(x + 1, y + 0.5, 0.5));
    }
    return ents;
}

// A 48 x 30 plate with a 90 by 50 grid of holes `diameter` across.
inline std::vector<EntityPtr> perforated_plate(double diameter = 0.3) {
    std::vector<EntityPtr> ents{rect(0, 0, 48, 30)};
    for (int row = 0; row < 50; ++row)
        for (int col = 0; col < 90; ++col) ents.push_back(hole(0.75 + col * (46.5 / 89), 0.75 + row * (28.5 / 49), diameter));
    return ents;
}

// `count` address plaques (the dialog's defaults, numbers 1000 and up) in
// rows of ten, an inch apart.
inline std::vector<EntityPtr> sign_sheet(int count) {
    std::vector<EntityPtr> ents;
    for (int i = 0; i < count; ++i) {
        zorncad::generators::signs::AddressSpec spec;
        spec.number = std::to_string(1000 + 7 * i);
        spec.street = "Maple Ln";
        const auto to = zorncad::geom::Affine::translate((i % 10) * (spec.W + 1), (i / 10) * (spec.H + 1));
        for (const auto& e : zorncad::generators::signs::make_address_sign(spec)) ents.push_back(e->transformed(to));
    }
    return ents;
}

// A 300 by 400 portrait picture: a dark face in a lighter field, with stripes.
inline zorncad::generators::decorative::BrightnessGrid portrait_picture() {
    zorncad::generators::decorative::BrightnessGrid gray{300, 400, {}};
    for (int y = 0; y < gray.height; ++y)
        for (int x = 0; x < gray.width; ++x) {
            const double d = std::hypot(x - 150.0, (y - 180.0) * 0.8) / 200.0;
            const double stripe = y % 9 < 2 ? -0.1 : 0.0;
            gray.values.push_back(std::clamp(0.1 + 0.7 * d + stripe, 0.0, 1.0));
        }
    return gray;
}

// portrait_picture() saved as a gray PNG at `path`, for the portrait dialog to read.
inline bool save_portrait_photo(const QString& path) {
    const zorncad::generators::decorative::BrightnessGrid gray = portrait_picture();
    QImage picture(gray.width, gray.height, QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height; ++y)
        for (int x = 0; x < gray.width; ++x) {
            const int level = static_cast<int>(gray.at(x, y) * 255.0);
            picture.setPixel(x, y, qRgb(level, level, level));
        }
    return picture.save(path);
}

// The photo dot portrait with the dialog's defaults (18 inches wide, holes
// 0.09 to 0.26 on a 0.3 hex grid, 0.06 of metal between them, contrast 1.3),
// beside ten 4 x 3 plates with four holes each and a 12 x 12 plate with 400
// holes 0.25 across.
inline std::vector<EntityPtr> dot_portrait_drawing() {
    namespace deco = zorncad::generators::decorative;
    deco::DotPortraitSpec spec;
    spec.pitch = 0.3;
    spec.dmin = 0.09;
    spec.dmax = 0.26;
    spec.min_web = 0.06;
    spec.contrast = 1.3;
    spec.margin = 0.75;
    std::vector<EntityPtr> ents = deco::make_dot_portrait(portrait_picture(), 18.0, spec).entities;
    for (int i = 0; i < 10; ++i) {
        const double x = 20 + (i % 2) * 4.5, y = (i / 2) * 3.5;
        ents.push_back(rect(x, y, 4, 3));
        for (const auto& [hx, hy] : {std::pair{0.6, 0.6}, {3.4, 0.6}, {0.6, 2.4}, {3.4, 2.4}})
            ents.push_back(hole(x + hx, y + hy, 0.5));
    }
    ents.push_back(rect(30, 0, 12, 12));
    for (int k = 0; k < 400; ++k) ents.push_back(hole(30.6 + (k % 20) * 0.57, 0.6 + (k / 20) * 0.57, 0.25));
    return ents;
}

}  // namespace shop_drawings
