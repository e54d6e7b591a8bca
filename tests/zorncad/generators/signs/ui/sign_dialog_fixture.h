#pragma once
// The sign dialogs on a drawing, with the real text builder and a scripted
// prompter for the font browser.
#include <QDoubleSpinBox>
#include <QVariant>

#include "support/fake_prompter.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators::signs::ui {

class SignDialogTest : public test_support::DialogTest {
protected:
    static void SetUpTestSuite() { text::install_text_builder(); }

    // The stored number of a key (which must hold one).
    static double stored_number(const char* key) {
        bool ok = false;
        const double v = stored(QString::fromLatin1(key)).toDouble(&ok);
        EXPECT_TRUE(ok) << key;
        return v;
    }

    test_support::FakePrompter prompter;
};

}  // namespace zorncad::generators::signs::ui
