#pragma once
// The base of every interactive tool: the canvas's HostedTool with a name,
// options, the points picked so far and the services tools share. The tool
// ends itself with done().
#include <QColor>
#include <QPen>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zorncad/canvas/canvas_types.h"
#include "zorncad/canvas/hosted_tool.h"
#include "geom/entities/entity_fwd.h"

class QPainter;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::tools {

using geom::Pt;

// One row of a tool's settings (tools/option_row.h).
struct OptionRow;

// Colour of measure lines and tool labels.
inline const QColor DIM{0xff, 0xd2, 0x7a};

class Tool : public canvas::HostedTool {
public:
    // NAME: display name, prompt prefix and key of the tool's options.
    // NEEDS_SEL: the tool acts on the selection (selection phase when empty).
    // A tool without settings builds no OptionRow, so it needs no JSON library.
    explicit Tool(canvas::Canvas& cv, std::string NAME = "Tool", bool NEEDS_SEL = false);
    Tool(canvas::Canvas& cv, std::string NAME, bool NEEDS_SEL, std::vector<OptionRow> OPTIONS);
    ~Tool() override;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    const std::string NAME;
    const bool NEEDS_SEL;
    const std::vector<OptionRow> OPTIONS;

    canvas::Canvas& cv;
    std::vector<Pt> pts;    // points picked so far
    std::optional<Pt> cur;  // last cursor point reported

    // --- hooks ---
    // Selection phase when NEEDS_SEL and nothing is selected, else begin().
    void start() override;
    void begin() override {}
    void cancel() override {}
    // The last pick.
    std::optional<Pt> anchor() const override;
    // The prompt after the tool's name.
    virtual std::string prompt() const { return {}; }
    std::string full_prompt() const override;
    void on_point(Pt) override {}
    void on_move(Pt p) override { cur = p; }
    void on_enter() override { done(); }
    bool on_text(const std::string&) override { return false; }
    // A button of a "buttons" option row was clicked (its label); tools
    // without such a row have nothing to do.
    virtual void quick(const std::string&) {}
    void paint(QPainter&) override {}
    // The length and angle from the anchor to the cursor.
    void paint_screen(QPainter& qp) override;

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
