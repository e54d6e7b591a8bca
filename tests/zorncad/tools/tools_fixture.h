#pragma once
// A canvas with a window stand-in that also takes the tools' own requests,
// and helpers that drive a tool the way the canvas does: picks, cursor moves,
// typed text and Enter.
#include <QImage>
#include <QPainter>
#include <cmath>

#include "../canvas/canvas_fixture.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/tools/tool_window.h"
#include "zorncad/tools/tools_registry.h"

namespace zorncad::tools::testing {

using canvas::testing::Signals;
using geom::Pt;

struct ToolHost : canvas::testing::FakeHost, ToolWindow {
    std::vector<Pt> text_points;
    int option_refreshes = 0;
    void new_text_at(Pt p) override { text_points.push_back(p); }
    void refresh_tool_options() override { ++option_refreshes; }
};

template <class Draw>
QImage screen_image(Draw draw) {
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter qp(&image);
    draw(qp);
    qp.end();
    return image;
}

class ToolTest : public canvas::testing::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        canvas->set_host(&tools_host);
        canvas->osnap = false;
        events = std::make_unique<Signals>(*canvas);
    }
    void TearDown() override {
        events.reset();
        CanvasTest::TearDown();
    }

    // Starts the registered tool `name` on the canvas and returns it.
    template <class T = Tool>
    std::shared_ptr<T> start(const std::string& name) {
        std::shared_ptr<Tool> tool = make_tool(name, *canvas);
        EXPECT_TRUE(tool) << name;
        canvas->set_tool(tool);
        return std::dynamic_pointer_cast<T>(tool);
    }
    void pick(Pt p) { canvas->feed_point(p); }
    void picks(const std::vector<Pt>& ps) {
        for (Pt p : ps) pick(p);
    }
    // The cursor at world point p, as the canvas reports it to the tool.
    void hover(Pt p) {
        if (canvas->tool) canvas->tool->on_move(p);
    }
    bool type(const std::string& text) { return canvas->command_input(text); }
    void enter() { canvas->enter(); }
    bool running() const { return canvas->tool != nullptr; }
    // The running tool as the tools framework sees it (null when none runs).
    Tool* active() const { return dynamic_cast<Tool*>(canvas->tool.get()); }
    std::string prompt() const { return canvas->tool ? canvas->tool->full_prompt() : std::string(); }
    std::string last_message() const {
        return events->messages.empty() ? std::string() : events->messages.back().toStdString();
    }
    // The only entity of the drawing, as a T (fails the test otherwise).
    template <class T>
    std::shared_ptr<const T> only() {
        EXPECT_EQ(doc.entities.size(), 1u);
        if (doc.entities.size() != 1) return nullptr;
        auto e = std::dynamic_pointer_cast<const T>(doc.entities.front());
        EXPECT_TRUE(e) << "the entity is a " << doc.entities.front()->kind();
        return e;
    }
    // Paints the active tool's world preview and screen overlay as the canvas
    // does; returns how many pixels were painted.
    int painted_pixels() {
        const QImage image = screen_image([&](QPainter& qp) {
            qp.save();
            qp.setTransform(canvas->world_transform());
            canvas->tool->paint(qp);
            qp.restore();
            canvas->tool->paint_screen(qp);
        });
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) ++count;
        return count;
    }
    // The pixel box of the tool's world preview alone (empty when none).
    QRect preview_bounds() {
        const QImage image = screen_image([&](QPainter& qp) {
            qp.setTransform(canvas->world_transform());
            canvas->tool->paint(qp);
        });
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
        return box;
    }

    // The tool's screen overlay alone, and a label of `text` drawn by the tool:
    // equal images mean the overlay is exactly that label.
    QImage screen_overlay() {
        return screen_image([&](QPainter& qp) { canvas->tool->paint_screen(qp); });
    }
    QImage label_image(const std::string& text) {
        return screen_image([&](QPainter& qp) { active()->label(qp, QString::fromStdString(text)); });
    }

    ToolHost tools_host;
    std::unique_ptr<Signals> events;
};

inline void expect_near(Pt got, Pt want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace zorncad::tools::testing
