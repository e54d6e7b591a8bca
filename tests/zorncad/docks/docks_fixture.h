/*
 * The fixture builds a sized canvas on an empty selection and a document, and hooks the fake host
 * to it, so a dock test only has to add its panel. Tests put entities into the document through
 * the helpers and look them up again by id.
 */
#pragma once
// A drawing on a canvas with a window stand-in and a scripted prompter: what
// the docks work on, without a main window.
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../canvas/canvas_fixture.h"
#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/text/text_build.h"

namespace zorncad::docks::testing {

using geom::Pt;
using test_support::Ask;
using test_support::FakePrompter;

class DockTest : public ::testing::Test {
protected:
    DockTest() {
        text::install_text_builder();
        cv.resize(800, 600);
        cv.set_host(&host);
    }
    // The host is declared after the canvas and so is destroyed before it; detaching it here keeps
    // the canvas from holding a pointer to a dead host.
    ~DockTest() override { cv.set_host(nullptr); }

    template <class T, class... Args>
    geom::EntityPtr add(Args&&... args) {
        auto e = std::make_shared<T>(std::forward<Args>(args)...);
        doc.add({e});
        return e;
    }
    geom::EntityPtr line(Pt a, Pt b, const std::string& layer = "CUT") { return add<geom::Line>(a, b, layer); }
    geom::EntityPtr circle(Pt c, double r, const std::string& layer = "CUT") { return add<geom::Circle>(c, r, layer); }
    void select_all() {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : doc.entities) ids.push_back(e->id);
        cv.set_selection(ids);
    }
    // Commands replace entities instead of changing them, so a pointer kept from before may be
    // outdated; this finds the current one, or null.
    geom::EntityPtr entity(const std::string& id) const {
        for (const geom::EntityPtr& e : doc.entities)
            if (e->id == id) return e;
        return nullptr;
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    canvas::testing::FakeHost host;
    FakePrompter prompter;
};

}  // namespace zorncad::docks::testing
