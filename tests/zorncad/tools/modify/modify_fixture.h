#pragma once
// A canvas whose window stand-in applies the selection's transforms through
// the real selection commands, as the main window does, so that the modify
// tools change the drawing exactly as they do in the program.
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "../tools_fixture.h"
#include "zorncad/commands/selection_commands.h"
#include "support/shapes.h"

namespace zorncad::tools::testing {

struct ModifyHost : ToolHost {
    commands::SelectionCommands* selection = nullptr;
    void transform_selection(const geom::Affine& M, const QString& label, bool copy) override {
        ToolHost::transform_selection(M, label, copy);
        if (selection) selection->transform_selection(M, label, copy);
    }
};

class ModifyTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        canvas->set_host(&modify_host);
        selection = std::make_unique<commands::SelectionCommands>(
            commands::Context{*canvas, doc, settings, [this](const QString& line) { modify_host.log(line); }});
        modify_host.selection = selection.get();
        view(50);
    }
    void TearDown() override {
        modify_host.selection = nullptr;
        selection.reset();
        ToolTest::TearDown();
    }

    // A closed rectangle polyline from (x0, y0) to (x1, y1), counter-clockwise.
    std::shared_ptr<const geom::Poly> rect(double x0, double y0, double x1, double y1, std::string layer = "CUT") {
        auto e = test_support::rect_corners(x0, y0, x1, y1, layer);
        doc.add({e});
        return e;
    }
    void select(const std::vector<geom::EntityPtr>& ents) {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        canvas->set_selection(ids);
    }
    // The entity of this id in the drawing, or null.
    geom::EntityPtr by_id(const std::string& id) const {
        for (const geom::EntityPtr& e : doc.entities)
            if (e->id == id) return e;
        return nullptr;
    }
    // Offers a typed line to the running tool alone: true when the tool takes it.
    bool tool_takes(const std::string& s) {
        const std::shared_ptr<canvas::HostedTool> keep = canvas->tool;  // done() may drop it
        const bool taken = keep && keep->on_text(s);
        canvas->prompt();
        return taken;
    }
    std::vector<QString>& logged() { return modify_host.logged; }
    void lock(const std::string& layer) {
        document::Layer record;
        record.locked = true;
        doc.layers.set(layer, record);
    }

    // Each case has settings of its own: CTest runs the cases of this file side by side.
    QTemporaryDir scratch{QStringLiteral(MENDREL_TEST_TMP "/modify_tools-XXXXXX")};
    QSettings settings{scratch.filePath(QStringLiteral("modify_tools.ini")), QSettings::IniFormat};
    ModifyHost modify_host;
    std::unique_ptr<commands::SelectionCommands> selection;
};

// The vertices of a polyline entity.
inline std::vector<Pt> vertices_of(const geom::EntityPtr& e) {
    const auto* p = e ? e->as<geom::Poly>() : nullptr;
    return p ? p->pts : std::vector<Pt>{};
}

}  // namespace zorncad::tools::testing
