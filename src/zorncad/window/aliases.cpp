/*
 * Holds the words a user can type for an action, in two flat lists of word and target, and
 * searches them in both directions. lookup_alias goes from a word to an action in the table its
 * caller names, while command_word goes from a tool to its shortest word and looks in ALIASES
 * alone. Both scan from the front, so the order of the entries decides between equal candidates.
 */
#include "zorncad/window/aliases.h"

namespace zorncad::window {

namespace {

using actions::ActionId;
using Group = std::pair<ActionId, std::vector<QString>>;  // target, its words in order

// Writes one entry per word and keeps the order of groups and words: Line with L and LINE becomes
// L to Line, then LINE to Line.
AliasTable flatten(const std::vector<Group>& groups) {
    AliasTable out;
    for (const auto& [target, words] : groups)
        for (const QString& w : words) out.emplace_back(w, target);
    return out;
}

}  // namespace

// Tooltips take their command word from this table, so adding a shorter word to a tool also
// changes the tip shown for it. Keep every word in capitals and unique across both tables; a
// repeat within one table would never be reached by lookup_alias, and a repeat across them would
// mean whatever the table searched first says.
const AliasTable ALIASES = flatten({
    {ActionId::Line, {"L", "LINE"}},
    {ActionId::Polyline, {"PL", "PLINE"}},
    {ActionId::Rectangle, {"REC", "RECT"}},
    {ActionId::Circle, {"C", "CIRCLE"}},
    {ActionId::Arc, {"A", "ARC"}},
    {ActionId::Ellipse, {"EL"}},
    {ActionId::Polygon, {"POL", "POLYGON"}},
    {ActionId::Star, {"STAR"}},
    {ActionId::Slot, {"SLOT"}},
    {ActionId::Text, {"T", "TEXT", "DT"}},
    {ActionId::Move, {"M", "MOVE"}},
    {ActionId::Copy, {"CO", "CP", "COPY"}},
    {ActionId::Rotate, {"RO", "ROTATE"}},
    {ActionId::Scale, {"SC", "SCALE"}},
    {ActionId::Mirror, {"MI", "MIRROR"}},
    {ActionId::Offset, {"O", "OFFSET"}},
    {ActionId::Trim, {"TR", "TRIM"}},
    {ActionId::Extend, {"EX", "EXTEND"}},
    {ActionId::Fillet, {"F", "FILLET"}},
    {ActionId::Bridge, {"BR", "BRIDGE"}},
    {ActionId::Measure, {"DI", "MEA", "MEASURE"}},
    {ActionId::Subtract, {"SU", "SUBTRACT"}},
    {ActionId::Notch, {"N", "NOTCH"}},
    {ActionId::Hole, {"H", "HOLE"}},
    {ActionId::DrillMark, {"DM", "DRILL"}},
    {ActionId::Spline, {"SPL", "SPLINE"}},
    {ActionId::ScaleToSize, {"REF"}},
    {ActionId::AlignEdge, {"AL", "ALIGN"}},
    {ActionId::Dimension, {"DIM", "DLI"}},
    {ActionId::Chamfer, {"CHA", "CHAMFER"}},
    {ActionId::Break, {"BK", "BREAK"}},
});

// Words listed here can be looked up but are not seen by command_word. Moving a group between the
// tables therefore changes what command_word returns for it, and which lookups find its words.
const AliasTable ACTION_ALIASES = flatten({
    {ActionId::Explode, {"X", "EXPLODE"}},
    {ActionId::Join, {"J", "JOIN"}},
    {ActionId::Array, {"AR", "ARRAY"}},
    {ActionId::Delete, {"E", "ERASE", "DEL"}},
    {ActionId::Undo, {"U", "UNDO"}},
    {ActionId::Redo, {"REDO"}},
    {ActionId::ZoomExtents, {"Z", "ZE"}},
    {ActionId::ZoomSheet, {"ZS"}},
    {ActionId::AutoBridge, {"AB", "AUTOBRIDGE"}},
    {ActionId::AiFix, {"AI", "AIFIX"}},
    {ActionId::ImageTrace, {"TRACE"}},
    {ActionId::CutCheck, {"CHECK"}},
    {ActionId::Weld, {"UNI", "UNION", "WELD"}},
    {ActionId::Intersect, {"IN", "INTERSECT"}},
    {ActionId::SendToTorvane, {"SEND"}},
    {ActionId::OffsetSelection, {"OS"}},
    {ActionId::SelectAll, {"ALL"}},
    {ActionId::CenterOnSheet, {"CEN"}},
    {ActionId::RoundCorners, {"RF"}},
    {ActionId::ShapeWizard, {"SW", "SHAPE"}},
    {ActionId::CutInside, {"CUTIN"}},
    {ActionId::CutOutside, {"CUTOUT"}},
    {ActionId::CutOnLine, {"CUTON"}},
    {ActionId::CutAuto, {"CUTAUTO"}},
    {ActionId::ShowDimensions, {"SD"}},
    {ActionId::PartGenerators, {"GEN"}},
    {ActionId::Gear, {"GEAR"}},
    {ActionId::Sprocket, {"SPROCKET"}},
    {ActionId::Flange, {"FLANGE"}},
    {ActionId::FingerJointBox, {"BOX"}},
    {ActionId::PatternFill, {"PF", "PERF"}},
    {ActionId::PartInfo, {"INFO"}},
    {ActionId::PartLibrary, {"LIB"}},
    {ActionId::ImageUnderlay, {"IMG"}},
    {ActionId::SignBacker, {"BACKER"}},
    {ActionId::HolesAlongEdge, {"HA", "RIVET"}},
    {ActionId::TextOnPath, {"TP"}},
    {ActionId::Smooth, {"SM", "SIMPLIFY"}},
    {ActionId::PolarTracking, {"POLAR"}},
    {ActionId::Clipart, {"ART", "CLIPART"}},
    {ActionId::TrophyMaker, {"TROPHY", "AWARD"}},
    {ActionId::Quote, {"QUOTE"}},
    {ActionId::Tile, {"TILE", "SPLIT"}},
    {ActionId::SetHoleSizes, {"HS"}},
    {ActionId::Washers, {"WASHER", "WASHERS"}},
    {ActionId::AddressSigns, {"ADDR", "ADDRESS", "MAILBOX"}},
    {ActionId::SignWizard, {"SIGN"}},
    {ActionId::NumberedCopies, {"SEQ"}},
    {ActionId::PunchMarks, {"PUNCH"}},
    {ActionId::KerfPreview, {"KERF"}},
    {ActionId::Print, {"PRINT", "PDF"}},
    {ActionId::Monogram, {"MONO", "MONOGRAM"}},
    {ActionId::DotPortrait, {"DOTS", "PORTRAIT"}},
    {ActionId::LayeredSign, {"LAYER3D", "3D", "LAYERED"}},
    {ActionId::WallClock, {"CLOCK"}},
    {ActionId::FireRing, {"FIRE", "FIREPIT"}},
    {ActionId::Brackets, {"BRACKET", "BASEPLATE", "GUSSET"}},
    {ActionId::FlatPatterns, {"FLAT", "CONE", "PIPE", "S2R"}},
    {ActionId::JobSheet, {"JOB", "WO"}},
    {ActionId::Catalog, {"CAT", "CATALOG"}},
    {ActionId::CatalogSave, {"CATSAVE"}},
    {ActionId::ConvertToDrillMarks, {"TODRILL", "CDM"}},
    {ActionId::DrillList, {"DRILLS", "DL"}},
});

// The comparison is exact and case-sensitive: "LINE" is found in ALIASES, but "line" or a word
// with blanks around it is not, so the caller must bring the word into that form first. An unknown
// or empty word gives nullopt.
std::optional<ActionId> lookup_alias(const AliasTable& table, const QString& word) {
    for (const auto& [key, value] : table)
        if (key == word) return value;
    return std::nullopt;
}

// Returns the shortest word, and on equal length the earlier one, because only a strictly shorter
// key replaces the best so far. Copy has CO, CP and COPY and gives CO; Dimension has DIM and DLI
// and gives DIM. An action without an entry in ALIASES, such as Weld, gives an empty text, which
// tool_action_tip takes as a sign to leave the tip unchanged. An empty best also means that
// nothing has been found yet, so the table must not contain empty words.
QString command_word(ActionId tool) {
    QString best;
    for (const auto& [key, value] : ALIASES)
        if (value == tool && (best.isEmpty() || key.size() < best.size())) best = key;
    return best;
}

}  // namespace zorncad::window
