#pragma once
// The two boxes of the update check, shown through the window's Prompter so
// that tests answer them without modal windows: the offer of a release, the
// note that the program is up to date and the note that the check failed.
#include <QString>

class QWidget;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::update::ui {

enum class OfferAnswer { Install, Later, Skip };

inline const QString INSTALL_BUTTON = QStringLiteral("Download && install");
inline const QString LATER_BUTTON = QStringLiteral("Remind me later");
inline const QString SKIP_BUTTON = QStringLiteral("Skip this version");

// The "Update available" box; a box closed without a choice is Later.
OfferAnswer ask_offer(dialogs::Prompter& prompter, QWidget* parent, const QString& text, const QString& informative);
// The "Check for Updates" boxes with one OK button.
void tell_up_to_date(dialogs::Prompter& prompter, QWidget* parent, const QString& text);
void tell_check_failed(dialogs::Prompter& prompter, QWidget* parent, const QString& text);

}  // namespace zorncad::update::ui
