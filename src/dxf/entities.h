#pragma once
// DXF entities as the reader gives them and the writer takes them.
// Coordinates are in drawing units, as in the file. Where DXF keeps a point in the
// entity's object coordinate system (OCS) the comment says so; angles in degrees
// where DXF stores degrees.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dxf/geometry.h"

namespace dxf {

struct LineData {
    Vec3 start, end;  // world
};

struct CircleData {
    Vec3 center;  // OCS
    double radius = 0.0;
};

struct ArcData {
    Vec3 center;  // OCS
    double radius = 0.0;
    double start_angle = 0.0;  // degrees, counter-clockwise in the OCS
    double end_angle = 360.0;
};

struct LwVertex {
    double x = 0.0, y = 0.0;  // OCS
    double start_width = 0.0, end_width = 0.0;
    // Shapes the piece to the next vertex: tan(sweep / 4), positive counter-clockwise.
    double bulge = 0.0;
};

struct LwPolylineData {
    std::vector<LwVertex> vertices;
    bool closed = false;
    double elevation = 0.0;
    double constant_width = 0.0;
};

struct PolyVertex {
    Vec3 location;  // OCS for a 2D polyline, world otherwise
    double bulge = 0.0;
    double start_width = 0.0, end_width = 0.0;
    int flags = 0;
};

struct PolylineData {
    static constexpr int CLOSED = 1, SPLINE_FIT = 4, POLYLINE_3D = 8, POLYGON_MESH = 16, POLYFACE_MESH = 64;
    // Vertex flag of a spline-fit polyline's frame: a control point, not on the curve.
    static constexpr int FRAME_VERTEX = 16;
    std::vector<PolyVertex> vertices;
    int flags = 0;
    double elevation = 0.0;  // OCS z of a 2D polyline: its own, else its first vertex's
    bool closed() const { return (flags & CLOSED) != 0; }
    bool is_2d() const { return (flags & (POLYLINE_3D | POLYGON_MESH | POLYFACE_MESH)) == 0; }
};

struct SplineData {
    static constexpr int CLOSED = 1, PERIODIC = 2, RATIONAL = 4;
    int degree = 3;
    int flags = 0;
    std::vector<double> knots;
    std::vector<double> weights;       // empty: all 1
    std::vector<Vec3> control_points;  // world
    std::vector<Vec3> fit_points;      // world
    std::optional<Vec3> start_tangent, end_tangent;
    bool closed() const { return (flags & CLOSED) != 0; }
};

struct EllipseData {
    Vec3 center;               // world
    Vec3 major_axis;           // world, from the centre to the end of the major axis
    double ratio = 1.0;        // minor / major, 0 < ratio <= 1
    double start_param = 0.0;  // radians of the parametric angle
    double end_param = 2.0 * PI;
};

struct TextData {
    Vec3 insert;       // OCS for TEXT and ATTRIB, world for MTEXT
    Vec3 align_point;  // second alignment point (OCS)
    double height = 1.0;
    double rotation = 0.0;  // degrees
    std::string text;       // UTF-8
    std::string style = "Standard";
    int halign = 0;
    int valign = 0;
};

struct AttribData {
    std::string layer;
    TextData text;
};

// Where a block reference that came out of another block sits: the world transform
// of the block that holds it and the names of the blocks around it.
struct Nesting {
    Matrix placement;
    std::vector<std::string> enclosing_blocks;  // upper-case names, outermost first
};

struct InsertData {
    std::string block;
    Vec3 insert;  // OCS
    Vec3 scale{1.0, 1.0, 1.0};
    double rotation = 0.0;      // degrees
    int columns = 1, rows = 1;  // a multiple insert (MINSERT) has more than one
    double column_spacing = 0.0, row_spacing = 0.0;
    // Null for a reference of the model space or of a block definition.
    std::shared_ptr<const Nesting> nesting;
    std::vector<AttribData> attribs;
};

struct PointData {
    Vec3 location;  // world
};

// Any other type: only its type name and common attributes are kept.
struct OtherData {};

using EntityData = std::variant<OtherData, LineData, CircleData, ArcData, LwPolylineData, PolylineData, SplineData,
                                EllipseData, TextData, InsertData, PointData>;

// Handlers for std::visit over EntityData, one per kind. Code that must treat
// every kind gives no catch-all handler, so that a kind added to EntityData fails
// to compile wherever it is not handled yet.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;  // for compilers without aggregate deduction

inline constexpr int COLOR_BY_BLOCK = 0;
inline constexpr int COLOR_BY_LAYER = 256;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Entity {
    std::string type;   // DXF type name, upper case: "LINE", "LWPOLYLINE", ...
    std::string layer;  // as the file spells it; empty when the file gives none
    Vec3 extrusion{0.0, 0.0, 1.0};
    int color = COLOR_BY_LAYER;  // ACI
    std::optional<Rgb> true_color;
    EntityData data;
    // Not drawn (group code 60): dynamic blocks hide the shapes of their other
    // visibility states this way.
    bool invisible = false;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&data);
    }
    template <class T>
    T* get() {
        return std::get_if<T>(&data);
    }
};

}  // namespace dxf
