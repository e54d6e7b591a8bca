// The keyboard-commands box and the about box.
#include <QtGlobal>

#include "zorncad/icons/icons.h"
#include "zorncad/platform/identity.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

// (key, description); the empty row shows as a gap before the input rows.
const std::vector<std::pair<QString, QString>> HELP_ROWS = {
    {"L", "Line"},
    {"PL", "Polyline (A arc / L line / C close)"},
    {"REC", "Rectangle (type W,H)"},
    {"C", "Circle (type radius, D for diameter)"},
    {"A", "Arc"},
    {"EL", "Ellipse"},
    {"POL", "Polygon"},
    {"STAR", "Star"},
    {"SLOT", "Slot"},
    {"T", "Text (any font, arc text, stencil)"},
    {"M / CO", "Move / Copy"},
    {"RO / SC / MI", "Rotate / Scale / Mirror"},
    {"O", "Offset"},
    {"TR / EX", "Trim / Extend"},
    {"F", "Fillet (click polyline = round all corners)"},
    {"X / J", "Explode / Join"},
    {"AR", "Array (rectangular / polar)"},
    {"UNI / SU / IN", "Weld / Subtract / Intersect"},
    {"BR / AB", "Bridge / Auto bridge islands"},
    {"SW", "Shape Wizard (exact W x H)"},
    {"N", "Notch"},
    {"DIM / CHA / BK", "Dimension / Chamfer / Break"},
    {"GEN / GEAR / SPROCKET / FLANGE / BOX", "Part generators"},
    {"PF", "Pattern fill / perforate"},
    {"BACKER", "Two-layer sign backer + rivets"},
    {"HA", "Holes along edge"},
    {"TP", "Text on path"},
    {"SM", "Smooth / simplify"},
    {"F10", "Polar tracking (snap to angle steps)"},
    {"SPL", "Spline (smooth curve through points)"},
    {"REF / AL", "Scale to size / Align edge"},
    {"H / HOLE", "Exact-size hole (type 1/2)"},
    {"HS", "Set selected hole sizes"},
    {"WASHER", "Washers"},
    {"ART", "Clipart"},
    {"TROPHY", "Trophy & award maker"},
    {"QUOTE", "Quote PDF"},
    {"TILE", "Split for the table"},
    {"MONO / DOTS / 3D", "Monogram / photo dot portrait / 3D layered sign"},
    {"CLOCK / FIRE", "Wall clock / fire pit ring"},
    {"BRACKET / FLAT", "Brackets & base plates / cone, pipe, square-to-round patterns"},
    {"JOB (Ctrl+J) / CAT", "Customer job sheet + work order / design catalog"},
    {"SIGN", "Sign wizard"},
    {"ADDR / MAILBOX", "Address & mailbox signs"},
    {"SEQ", "Numbered copies"},
    {"PUNCH", "Punch marks"},
    {"F11 / KERF", "Kerf preview"},
    {"Ctrl+P", "Print / PDF / PNG"},
    {"INFO", "Part info: area, weight, cut length, time"},
    {"LIB  (Ctrl+L)", "Part library"},
    {"IMG", "Image underlay to trace over"},
    {"Grips", "Select an object, drag its blue squares to reshape it"},
    {"Ctrl+1 / 2 / 3 / 4", "Cut side: Inside (red) / Outside (blue) / On line (green) / Auto"},
    {"F4", "Show W x H dimensions"},
    {"TRACE", "Image trace"},
    {"CHECK", "Cut check"},
    {"DI", "Measure distance"},
    {"SEND", "Send to Torvane"},
    {"Z", "Zoom extents"},
    {"E", "Erase"},
    {"U", "Undo"},
    {"", ""},
    {"Point input", "x,y   @dx,dy   @len<angle   or just a length in the cursor direction"},
    {"Enter / Right-click", "Finish / repeat last command"},
    {"Esc", "Cancel"},
    {"Shift (while drawing)", QStringLiteral("Lock to 45\u00b0 steps")},
    {"F3 F6 F7 F8 F9", "Snap, Fill, Grid, Ortho, Grid snap"},
    {"Arrows", "Nudge selection (Shift = x10)"},
    {"Mouse", "Wheel zoom, middle-drag pan, middle double-click zoom extents"},
    {"Selection",
     QStringLiteral("Drag left\u2192right = window, right\u2192left = crossing, Shift-click to add/remove")},
};

}  // namespace

// Builds the help table from HELP_ROWS, one table row per entry in list order, with the key in
// bold. The rows are plain text kept by hand: nothing derives them from the alias tables, so a new
// or changed command word also has to be entered there.
QString MainWindow::help_html() {
    QString html = QStringLiteral("<table cellspacing=4>");
    // Both texts are escaped because they contain characters that HTML treats as markup. In
    // "@len<angle" the less-than sign would otherwise start a tag and swallow text, and the
    // ampersand in "Trophy & award maker" would begin an entity. The empty entry passes through
    // the same path and yields two empty cells, which form the gap.
    for (const auto& [key, description] : HELP_ROWS)
        html += QStringLiteral("<tr><td><b>") + key.toHtmlEscaped() + QStringLiteral("</b></td><td>") +
                description.toHtmlEscaped() + QStringLiteral("</td></tr>");
    // Closes the table opened at the start, so the result is a complete fragment that needs no
    // further wrapping.
    return html + QStringLiteral("</table>");
}

// The box is shown through the prompter, and the text comes from help_html, so the content can be
// obtained without opening a window.
void MainWindow::show_help() { prompter.show_text(QStringLiteral("Keyboard commands"), help_html()); }

// Puts together the about text as rich text and hands it to the prompter with the program's icon.
// Name and version come from the platform constants, so a new release needs no change here,
// whereas the library list is fixed text and must be kept in step with the libraries the program
// uses.
void MainWindow::show_about() {
    // Escaped for the HTML body only. The window title below is plain text and takes the raw name,
    // since an escaped ampersand would show there as its entity.
    const QString name = platform::APP_NAME.toHtmlEscaped();
    // The Qt version comes from qVersion, which reports the library loaded at run time. That can
    // differ from the version the program was compiled against when the shared library is
    // replaced.
    prompter.about(
        QStringLiteral("About ") + platform::APP_NAME, icons::app_icon(),
        QStringLiteral("<h2 style=\"margin-bottom:2px\">") + name + QStringLiteral("</h2>") +
            QStringLiteral("<p style=\"color:#ff9a3c;margin-top:0\">Version ") + platform::APP_VERSION.toHtmlEscaped() +
            QStringLiteral("</p><p>Plasma-focused 2D CAD \u2014 draw, text in any font, bridge, trace, check, "
                           "and export clean DXF for Halvane Torvane.</p>"
                           "<p style=\"color:#8a93a6;font-size:9pt\">Built with Qt ") +
            QString::fromLatin1(qVersion()) +
            QStringLiteral("<br>Uses Qt (LGPLv3), GEOS (LGPL), OpenCV (Apache 2.0), OpenSSL (Apache 2.0) "
                           "and zlib (zlib licence), each under its own licence.</p>"));
}

}  // namespace zorncad::window
