#include "zorncad/window/aliases.h"

namespace zorncad::window {

namespace {

using Group = std::pair<QString, std::vector<QString>>;  // target, its words in order

AliasTable flatten(const std::vector<Group>& groups) {
    AliasTable out;
    for (const auto& [target, words] : groups)
        for (const QString& w : words) out.emplace_back(w, target);
    return out;
}

}  // namespace

const AliasTable ALIASES = flatten({
    {"Line", {"L", "LINE"}},
    {"Polyline", {"PL", "PLINE"}},
    {"Rectangle", {"REC", "RECT"}},
    {"Circle", {"C", "CIRCLE"}},
    {"Arc", {"A", "ARC"}},
    {"Ellipse", {"EL"}},
    {"Polygon", {"POL", "POLYGON"}},
    {"Star", {"STAR"}},
    {"Slot", {"SLOT"}},
    {"Text", {"T", "TEXT", "DT"}},
    {"Move", {"M", "MOVE"}},
    {"Copy", {"CO", "CP", "COPY"}},
    {"Rotate", {"RO", "ROTATE"}},
    {"Scale", {"SC", "SCALE"}},
    {"Mirror", {"MI", "MIRROR"}},
    {"Offset", {"O", "OFFSET"}},
    {"Trim", {"TR", "TRIM"}},
    {"Extend", {"EX", "EXTEND"}},
    {"Fillet", {"F", "FILLET"}},
    {"Bridge", {"BR", "BRIDGE"}},
    {"Measure", {"DI", "MEA", "MEASURE"}},
    {"Subtract", {"SU", "SUBTRACT"}},
    {"Notch", {"N", "NOTCH"}},
    {"Hole", {"H", "HOLE"}},
    {"Drill Mark", {"DM", "DRILL"}},
    {"Spline", {"SPL", "SPLINE"}},
    {"Scale to Size", {"REF"}},
    {"Align Edge", {"AL", "ALIGN"}},
    {"Dimension", {"DIM", "DLI"}},
    {"Chamfer", {"CHA", "CHAMFER"}},
    {"Break", {"BK", "BREAK"}},
});

const AliasTable ACTION_ALIASES = flatten({
    {"Explode", {"X", "EXPLODE"}},
    {"Join", {"J", "JOIN"}},
    {"Array", {"AR", "ARRAY"}},
    {"Delete", {"E", "ERASE", "DEL"}},
    {"Undo", {"U", "UNDO"}},
    {"Redo", {"REDO"}},
    {"Zoom Extents", {"Z", "ZE"}},
    {"Zoom Sheet", {"ZS"}},
    {"Auto Bridge", {"AB", "AUTOBRIDGE"}},
    {QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"), {"AI", "AIFIX"}},
    {"Image Trace", {"TRACE"}},
    {"Cut Check", {"CHECK"}},
    {"Weld (Union)", {"UNI", "UNION", "WELD"}},
    {"Intersect", {"IN", "INTERSECT"}},
    {"Send to Torvane", {"SEND"}},
    {QStringLiteral("Offset Selection\u2026"), {"OS"}},
    {"Select All", {"ALL"}},
    {"Center on Sheet", {"CEN"}},
    {QStringLiteral("Round Corners\u2026"), {"RF"}},
    {QStringLiteral("Shape Wizard\u2026"), {"SW", "SHAPE"}},
    {"Cut Inside", {"CUTIN"}},
    {"Cut Outside", {"CUTOUT"}},
    {"Cut On Line", {"CUTON"}},
    {"Cut Auto", {"CUTAUTO"}},
    {"Show Dimensions", {"SD"}},
    {QStringLiteral("Part Generators\u2026"), {"GEN"}},
    {QStringLiteral("Gear\u2026"), {"GEAR"}},
    {QStringLiteral("Sprocket\u2026"), {"SPROCKET"}},
    {QStringLiteral("Flange / Bolt Circle\u2026"), {"FLANGE"}},
    {QStringLiteral("Finger-Joint Box\u2026"), {"BOX"}},
    {QStringLiteral("Pattern Fill / Perforate\u2026"), {"PF", "PERF"}},
    {QStringLiteral("Part Info / Estimate\u2026"), {"INFO"}},
    {QStringLiteral("Part Library\u2026"), {"LIB"}},
    {QStringLiteral("Insert Image Underlay\u2026"), {"IMG"}},
    {QStringLiteral("Two-Layer Sign Backer\u2026"), {"BACKER"}},
    {QStringLiteral("Holes Along Edge\u2026"), {"HA", "RIVET"}},
    {QStringLiteral("Text on Path\u2026"), {"TP"}},
    {QStringLiteral("Smooth / Simplify\u2026"), {"SM", "SIMPLIFY"}},
    {"Polar Tracking", {"POLAR"}},
    {QStringLiteral("Clipart\u2026"), {"ART", "CLIPART"}},
    {QStringLiteral("Trophy & Award Maker\u2026"), {"TROPHY", "AWARD"}},
    {QStringLiteral("Quote\u2026"), {"QUOTE"}},
    {QStringLiteral("Split for the Table (Tiling)\u2026"), {"TILE", "SPLIT"}},
    {QStringLiteral("Set Hole Sizes\u2026"), {"HS"}},
    {QStringLiteral("Washers\u2026"), {"WASHER", "WASHERS"}},
    {QStringLiteral("Address & Mailbox Signs\u2026"), {"ADDR", "ADDRESS", "MAILBOX"}},
    {QStringLiteral("Sign Wizard\u2026"), {"SIGN"}},
    {QStringLiteral("Numbered Copies\u2026"), {"SEQ"}},
    {QStringLiteral("Punch Marks\u2026"), {"PUNCH"}},
    {"Kerf Preview", {"KERF"}},
    {QStringLiteral("Print / PDF / Image\u2026"), {"PRINT", "PDF"}},
    {QStringLiteral("Monogram Maker\u2026"), {"MONO", "MONOGRAM"}},
    {QStringLiteral("Photo Dot Portrait\u2026"), {"DOTS", "PORTRAIT"}},
    {QStringLiteral("3D Layered Sign\u2026"), {"LAYER3D", "3D", "LAYERED"}},
    {QStringLiteral("Wall Clock\u2026"), {"CLOCK"}},
    {QStringLiteral("Fire Pit Ring\u2026"), {"FIRE", "FIREPIT"}},
    {QStringLiteral("Brackets & Base Plates\u2026"), {"BRACKET", "BASEPLATE", "GUSSET"}},
    {QStringLiteral("Flat Patterns\u2026"), {"FLAT", "CONE", "PIPE", "S2R"}},
    {QStringLiteral("Customer Job Sheet\u2026"), {"JOB", "WO"}},
    {QStringLiteral("Design Catalog\u2026"), {"CAT", "CATALOG"}},
    {QStringLiteral("Save Selection to Catalog\u2026"), {"CATSAVE"}},
    {QStringLiteral("Convert to Drill Marks\u2026"), {"TODRILL", "CDM"}},
    {QStringLiteral("Drill List\u2026"), {"DRILLS", "DL"}},
});

std::optional<QString> lookup_alias(const AliasTable& table, const QString& word) {
    for (const auto& [key, value] : table)
        if (key == word) return value;
    return std::nullopt;
}

QString command_word(const QString& tool_name) {
    QString best;
    for (const auto& [key, value] : ALIASES)
        if (value == tool_name && (best.isEmpty() || key.size() < best.size())) best = key;
    return best;
}

}  // namespace zorncad::window
