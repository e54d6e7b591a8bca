/*
 * Gives canvas tests a real Canvas on a real document, with recorders around it. Input goes in
 * through the mouse helpers as Qt events; what comes out is read from FakeHost for calls on the
 * window, from RecordingTool for calls on the active tool and from Signals for emitted signals.
 * The canvas is given the addresses of the fixture's document and host, so both have to outlive
 * it.
 */
#pragma once
// A canvas on its own document, 800 by 600 pixels, with a window stand-in that
// records what the canvas asks of it.
#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/tools/tool.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::canvas::testing {

using geom::Pt;

struct FakeHost : CanvasHost {
    // Filled by the test with actions it owns; an id that is not listed gives a null action.
    std::map<actions::ActionId, QAction*> actions;
    std::vector<QString> logged;
    std::vector<QString> commands;
    std::vector<std::pair<geom::Affine, QString>> transforms;
    int repeats = 0;
    int deletes = 0;
    std::vector<geom::EntityPtr> edited;
    double nudge = 0.0625;

    QAction* action(actions::ActionId id) override {
        const auto found = actions.find(id);
        return found == actions.end() ? nullptr : found->second;
    }
    void focus_command(const QString& text) override { commands.push_back(text); }
    void log(const QString& text) override { logged.push_back(text); }
    double nudge_step() override { return nudge; }
    void repeat_last() override { ++repeats; }
    // Keeps the matrix and the label but drops the flag, and leaves the drawing as it is: a test
    // sees the request, not its effect.
    void transform_selection(const geom::Affine& M, const QString& label, bool) override {
        transforms.emplace_back(M, label);
    }
    void delete_selection() override { ++deletes; }
    void edit_text(const geom::EntityPtr& e) override { edited.push_back(e); }
};

// A tool that records what the canvas hands it.
struct RecordingTool : tools::Tool {
    explicit RecordingTool(Canvas& cv, bool needs_sel = false, std::optional<Pt> fixed_anchor = std::nullopt)
        : Tool(cv, "Probe", needs_sel), fixed(fixed_anchor) {}
    std::optional<Pt> fixed;
    std::vector<Pt> points;
    std::vector<std::string> texts;
    int begins = 0, cancels = 0, enters = 0;
    bool take_text = false;
    // An anchor given to the constructor wins over the one the base tool works out.
    std::optional<Pt> anchor() const override { return fixed ? fixed : Tool::anchor(); }
    void begin() override { ++begins; }
    void cancel() override { ++cancels; }
    void on_point(Pt p) override {
        points.push_back(p);
        // This override replaces the base handler, so the base tool's own list must be fed here
        // too; `points` is the test's separate record.
        pts.push_back(p);
    }
    void on_enter() override {
        ++enters;
        // Counted first, then passed on, so Enter still does what it does for an ordinary tool.
        Tool::on_enter();
    }
    bool on_text(const std::string& s) override {
        texts.push_back(s);
        // The answer is what the test chose, so both a tool that takes typed text and one that
        // refuses it can be played.
        return take_text;
    }
    std::string prompt() const override { return "Pick"; }
};

// Records the canvas's signals.
struct Signals {
    // The lambdas keep `this`, so the record must stay where it was made; its QObject member
    // already rules out copying and moving it.
    explicit Signals(Canvas& cv) {
        QObject::connect(&cv, &Canvas::selectionChanged, &context, [this] { ++selection; });
        QObject::connect(&cv, &Canvas::promptChanged, &context, [this](const QString& t) { prompts.push_back(t); });
        QObject::connect(&cv, &Canvas::message, &context, [this](const QString& t) { messages.push_back(t); });
        QObject::connect(&cv, &Canvas::toolFinished, &context, [this] { ++finished; });
        QObject::connect(&cv, &Canvas::viewChanged, &context, [this] { ++views; });
    }
    QObject context;  // disconnects the counters when the record goes
    int selection = 0, finished = 0, views = 0;
    std::vector<QString> prompts, messages;
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = std::make_unique<Canvas>(doc);
        canvas->resize(800, 600);
        canvas->set_host(&host);
    }
    // Destroys the canvas while the document and the host it points to are still alive.
    void TearDown() override { canvas.reset(); }

    template <class T, class... Args>
    std::shared_ptr<const T> add(Args&&... args) {
        // Keeps the concrete type, so a test can read the fields of that kind of entity without a
        // cast.
        auto e = std::make_shared<T>(std::forward<Args>(args)...);
        doc.add({e});
        return e;
    }
    // The view: `s` pixels per inch, world origin at pixel (ox, oy).
    void view(double s, double x = 100, double y = 500) {
        // Set directly on the fields, so the mapping is exact: with s = 20 and the default origin,
        // world x = 3 lies at pixel 100 + 3 * 20 = 160.
        canvas->scale = s;
        canvas->ox = x;
        canvas->oy = y;
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports the buttons held after the event: a press includes its own button, a release
        // no longer does. Moves are sent with none held, so move_to is a hover even between press
        // and release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                          ? Qt::MouseButtons(Qt::NoButton)
                                          : Qt::MouseButtons(button);
        QMouseEvent ev(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                       mods);
        // Delivered before the call returns, so the event can live on the stack and its effects
        // can be checked on the next line.
        QCoreApplication::sendEvent(canvas.get(), &ev);
    }
    void press(QPointF at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, b, m);
    }
    void move_to(QPointF at) { mouse(QEvent::MouseMove, at); }
    void release(QPointF at, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, at, b); }

    document::Document doc;
    FakeHost host;
    // Declared after the document and the host, so it also goes first when members are destroyed
    // in reverse order.
    std::unique_ptr<Canvas> canvas;
};

}  // namespace zorncad::canvas::testing
