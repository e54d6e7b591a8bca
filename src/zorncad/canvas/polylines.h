#pragma once
// Polylines in pixels, stored end to end in one point list so that a paint
// pass reuses the same storage from entity to entity.
#include <QPointF>
#include <vector>

namespace zorncad::canvas {

struct Polylines {
    std::vector<QPointF> points;
    std::vector<int> starts;  // where each polyline begins in `points`
    // True for a polyline that is a whole closed path, none of it clipped away.
    std::vector<bool> closed;
    // How far along its path (pixels) each point lies, measured along the
    // path itself whatever was clipped: where a dash pattern stands there.
    std::vector<double> along;
    // For the last polyline of a closed path cut by clipping that comes back
    // to the path's start, where its first polyline left from: the index of
    // that first polyline, which a solid stroke draws on from this one, so
    // that the start shows as a corner, not as two ends; else -1.
    std::vector<int> wraps_into;

    void clear();
    int count() const { return static_cast<int>(starts.size()); }
    const QPointF* begin_of(int k) const { return points.data() + starts[k]; }
    int size_of(int k) const;
    // Begins a new polyline at `first`; add() appends its further points.
    void begin(QPointF first, double distance);
    void add(QPointF p, double distance) {
        points.push_back(p);
        along.push_back(distance);
    }
    const double* along_of(int k) const { return along.data() + starts[k]; }
    // Drops the last polyline when it has fewer than two points.
    void drop_short_last();

    // A polyline joined from pieces, reused from call to call.
    struct Joined {
        std::vector<QPointF> points;
        std::vector<double> along;
    };

    // Calls draw(points, along, size, closed) for every line a solid stroke
    // draws: a polyline that wraps into another is drawn joined to it
    // (through `joined`), and the one wrapped into is not drawn again by itself.
    template <class Draw>
    void for_each_solid(Joined& joined, Draw draw) const {
        for (int k = 0; k < count(); ++k) {
            const int into = wraps_into[k];
            if (into >= 0) {
                // The first polyline begins where this one ends: that point is not repeated.
                joined.points.assign(begin_of(k), begin_of(k) + size_of(k));
                joined.points.insert(joined.points.end(), begin_of(into) + 1, begin_of(into) + size_of(into));
                joined.along.assign(along_of(k), along_of(k) + size_of(k));
                joined.along.insert(joined.along.end(), along_of(into) + 1, along_of(into) + size_of(into));
                draw(joined.points.data(), joined.along.data(), static_cast<int>(joined.points.size()), false);
            } else if (!wrapped_into(k)) {
                draw(begin_of(k), along_of(k), size_of(k), bool(closed[k]));
            }
        }
    }

private:
    bool wrapped_into(int k) const;
};

}  // namespace zorncad::canvas
