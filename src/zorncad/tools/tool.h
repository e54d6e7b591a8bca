#pragma once
// The base of every interactive tool. The canvas hosts one tool at a time: it
// calls the hooks below with snapped and constrained world points, typed text
// and Enter, and paints the tool's previews; the tool ends itself with done().
#include <QColor>
#include <QPen>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zorncad/canvas/canvas_types.h"
#include "geom/entities/entity.h"

class QPainter;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::tools {

using geom::Pt;

// One row of a tool's settings: kind is "len" (inches), "int", "float",
// "choice", "bool" or "buttons"; extra holds the choices or the (min, max) pair.
struct OptionRow {
    std::string key;
    std::string label;
    std::string kind;
    nlohmann::json def;
    nlohmann::json extra;
};

// Colour of measure lines and tool labels.
inline const QColor DIM{0xff, 0xd2, 0x7a};

// A non-negative inch value as the nearest 1/den inch with the inch mark:
// 0.5 -> 1/2", 1.5 -> 1-1/2", 0.998 -> 1" (halves of 1/den go to even).
std::string _frac(double v, int den = 64);

class Tool {
public:
    // NAME: display name, prompt prefix and key of the tool's options.
    // NEEDS_SEL: the tool acts on the selection (selection phase when empty).
    explicit Tool(canvas::Canvas& cv, std::string NAME = "Tool", bool NEEDS_SEL = false,
                  std::vector<OptionRow> OPTIONS = {});
    virtual ~Tool();
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    const std::string NAME;
    const bool NEEDS_SEL;
    const std::vector<OptionRow> OPTIONS;

    canvas::Canvas& cv;
    std::vector<Pt> pts;     // points picked so far
    std::optional<Pt> cur;   // last cursor point reported
    bool selecting = false;  // waiting for a selection

    // --- hooks ---
    // Selection phase when NEEDS_SEL and nothing is selected, else begin().
    virtual void start();
    virtual void begin() {}
    virtual void cancel() {}
    // Base of relative input, constraints and perpendicular snaps: the last pick.
    virtual std::optional<Pt> anchor() const;
    virtual std::string prompt() const { return {}; }
    std::string full_prompt() const;
    virtual void on_point(Pt) {}
    virtual void on_move(Pt p) { cur = p; }
    virtual void on_enter() { done(); }
    // True when the tool took the text (as typed, untrimmed).
    virtual bool on_text(const std::string&) { return false; }
    // World preview (painter in inches, Y up).
    virtual void paint(QPainter&) {}
    // Screen overlay: the length and angle from the anchor to the cursor.
    virtual void paint_screen(QPainter& qp);

    // --- services ---
    // The option's value; the row's default is stored on first read; null when
    // no row has the key and nothing was set.
    nlohmann::json opt(const std::string& key);
    void set_opt(const std::string& key, nlohmann::json val);
    void done();
    static QPen pen(const QColor& color = canvas::PREVIEW, double w = 1.4, Qt::PenStyle style = Qt::SolidLine);
    void draw_ents(QPainter& qp, const std::vector<geom::EntityPtr>& ents, const QColor& color = canvas::PREVIEW,
                   Qt::PenStyle style = Qt::SolidLine) const;
    // A tag beside the cursor, in widget pixels.
    void label(QPainter& qp, const QString& text) const;
    void rubber(QPainter& qp, Pt a, Pt b) const;
    // The document's current layer.
    std::string layer() const;
    // Adds the non-null entities as one undo step.
    void add(const std::vector<geom::EntityPtr>& ents);
    // A plain decimal number (sign, digits with one point, optional exponent),
    // surrounding blanks allowed; nothing otherwise, and nothing for a number
    // too large to be finite (1e999).
    static std::optional<double> num(const std::string& s);
};

}  // namespace zorncad::tools
