#pragma once
// What a lead must stay clear of, built once per plan, and the clearance test
// of one lead. Leads lie in scrap: inside a hole (less the islands it holds),
// outside an outline, clear of all other steel (or of the steel kept, see
// Obstacles) and, when a sheet is known, one kerf inside its edges. Inches.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/intake/records.h"
#include "torvex/leads/shape_poles.h"

namespace torvex::leads {

// The steel a lead keeps clear of: all of it, or only the steel kept, passing
// over the pieces the kerf burns away whole (lost, see Context).
enum class Obstacles { AllSteel, KeptSteel };

class Context {
public:
    // contours: the job's contours with depth and children filled in (the
    // children given as positions in this list). They must outlive the
    // context; cuts are told apart from the other steel by their address.
    // kerf: 0 (or NaN) stands for 0.06. A piece of steel the kerf burns away
    // whole that meets no other piece and none of the bridge strips is lost:
    // a part or island of its own that the check names lost, gone however
    // the cuts run, so no pierce spoils it.
    Context(const std::vector<intake::Contour>& contours, double kerf, std::optional<base::Box> sheet = std::nullopt,
            const geos::GeomRef& bridge_strips = {});

    double kerf() const { return kerf_; }
    const std::optional<base::Box>& sheet() const { return sheet_; }

    // Every piece of steel of the job (a steel outline less the holes right
    // inside it) but the cut's own, in contour order.
    std::vector<geos::GeomRef> obstacles_for(const intake::Contour& contour) const;
    // The steel pieces whose boxes meet `box`, as positions into pieces(),
    // ascending; the cut's own piece left out, and the lost ones for KeptSteel.
    std::vector<std::size_t> obstacles_near(const intake::Contour& contour, const base::Box& box,
                                            Obstacles which = Obstacles::AllSteel) const;
    // Whether a lost piece's box meets `box` (the cut's own left out).
    bool lost_near(const intake::Contour& contour, const base::Box& box) const;
    const geos::PreparedGeometry& piece(std::size_t i) const { return pieces_[i].poly; }
    const base::Box& piece_box(std::size_t i) const { return pieces_[i].box; }

    // The islands a hole holds, grown by half the kerf: where no lead of the
    // hole may run. A null reference when it holds none.
    geos::GeomRef keep_out(const intake::Contour& contour) const;
    // The steel other than the contour's own that stands in `area` (the scrap
    // a pocket of its outward offset closes off), grown by half the kerf:
    // where no lead of the pocket may run. Null when there is none.
    geos::Geometry steel_in(const intake::Contour& contour, const geos::GeomRef& area) const;

    // The centre of the largest circle in poly within `tolerance`, searched
    // once for all copies of one shape in the job (see ShapePoles).
    std::optional<base::Pt> largest_circle_centre(const geos::GeomRef& poly, double tolerance) const {
        return poles_->centre(poly, tolerance);
    }

    // Clearance tests made with this context so far.
    std::size_t clearance_tests() const { return clearance_tests_; }
    void count_clearance_test() const { ++clearance_tests_; }

private:
    struct Piece {
        const intake::Contour* owner;
        geos::PreparedGeometry poly;
        base::Box box;
        bool lost = false;
    };
    double kerf_;
    std::optional<base::Box> sheet_;
    std::vector<Piece> pieces_;
    std::optional<geos::StrTree> tree_;
    std::unordered_map<const intake::Contour*, geos::Geometry> keep_out_;
    mutable std::size_t clearance_tests_ = 0;
    std::shared_ptr<ShapePoles> poles_ = std::make_shared<ShapePoles>();
};

// The clearance test of one cut, its polygon's buffers made once for all the
// leads tried on it. own_poly: the scrap inside the ring for a hole (the
// ring's polygon less keep_out), the ring's polygon for an outside cut.
class LeadTest {
public:
    // pierce_clear false drops the pierce rules (for where no lead can keep
    // them and one that only keeps its band clear, or a hole's lead that
    // only stays in its scrap, is better than none). obstacles: the other
    // steel an outside lead keeps clear of.
    LeadTest(const geos::GeomRef& own_poly, bool is_hole, const Context& ctx, const intake::Contour& contour,
             bool pierce_clear = true, Obstacles obstacles = Obstacles::AllSteel);

    // (clear, gap): a hole lead must run inside own_poly (0.002 slack) and
    // pierce more than half a kerf inside it; an outside lead's approach (all
    // but its final stretch) must keep 0.003 off own_poly, its pierce more
    // than half a kerf (and 0.003) off own_poly and a kerf off other steel,
    // its half-kerf band touch no other steel and every point keep one kerf
    // inside the sheet.
    // gap: the distance to the nearest other steel within 2.0, else 9.0.
    // A failing lead gives (false, 0.0); fewer than 2 points (true, 9.0).
    std::pair<bool, double> operator()(std::span<const base::Pt> lead) const;

private:
    bool outside_clear(const geos::Geometry& line, std::span<const base::Pt> lead, double& gap) const;

    bool is_hole_;
    bool pierce_clear_;
    Obstacles obstacles_;
    const Context& ctx_;
    const intake::Contour& contour_;
    std::optional<geos::PreparedGeometry> inside_;  // hole: own_poly grown by 0.002
    std::optional<geos::PreparedGeometry> pierce_;  // hole: own_poly shrunk by half the kerf
    std::optional<geos::PreparedGeometry> own_;     // outside: own_poly shrunk by 0.003
};

namespace detail {

// One lead tested on its own (see LeadTest).
std::pair<bool, double> _clear(std::span<const base::Pt> lead, const geos::GeomRef& own_poly, bool is_hole,
                               const Context& ctx, const intake::Contour& contour);

// The free distance from p0 (on the ring) along the unit `normal` to where
// the probe from p0 + 0.002 normal to p0 + limit normal first meets
// `boundary` (a line, ring or several), measured from p0; limit when it
// meets none. Stretches where the probe runs along the boundary are ignored.
double _room_along(base::Pt p0, base::Pt normal, const geos::GeomRef& boundary, double limit = 6.0);
// The same along a polyline, as its points.
double _room_along(base::Pt p0, base::Pt normal, std::span<const base::Pt> boundary, double limit = 6.0);
}  // namespace detail

}  // namespace torvex::leads
