#pragma once
// A drawing and its canvas for the generator dialogs, with an empty settings
// store at the start of every test.
#include <QSettings>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/platform/settings.h"
#include "support/shapes.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::test_support {

class DialogTest : public testing::Test {
protected:
    DialogTest() { platform::Settings().clear(); }
    ~DialogTest() override { platform::Settings().clear(); }

    // Switches the drawing's display unit ("in" or "mm").
    void use_unit(const std::string& unit) { doc.units = unit; }
    static void store(const QString& key, const QVariant& value) { platform::Settings().setValue(key, value); }
    static QVariant stored(const QString& key) { return platform::Settings().value(key); }

    // The bounding box of the entities, which must have some geometry.
    static geom::Box box_of(const std::vector<geom::EntityPtr>& ents) {
        const document::Document scratch;
        return *scratch.extents(ents);
    }

    document::Document doc;
    canvas::Canvas cv{doc};
};

}  // namespace zorncad::test_support
