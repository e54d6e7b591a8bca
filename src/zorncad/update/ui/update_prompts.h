#pragma once
// The two boxes of the update check, behind one interface so that the check
// runs in tests without modal windows: the offer of a release and the note
// that the program is up to date.
#include <QString>

class QWidget;

namespace zorncad::update::ui {

enum class OfferAnswer { Install, Later, Skip };

class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    // The "Update available" box; a box closed without a choice is Later.
    virtual OfferAnswer offer(const QString& text, const QString& informative) = 0;
    // The "Check for Updates" box with one OK button.
    virtual void up_to_date(const QString& text) = 0;
};

// Modal message boxes over `parent`.
class WidgetUpdatePrompts : public UpdatePrompts {
public:
    explicit WidgetUpdatePrompts(QWidget* parent) : parent_(parent) {}
    OfferAnswer offer(const QString& text, const QString& informative) override;
    void up_to_date(const QString& text) override;

private:
    QWidget* parent_;
};

}  // namespace zorncad::update::ui
