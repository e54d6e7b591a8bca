#pragma once
// The photo dot portrait: a plate pierced by holes whose sizes follow the
// darkness of a photo. The photo's brightness grid is read once per path.
// A large plate holds tens of thousands of holes, so the portrait is worked
// out on a worker and the dialog accepts only once it matches the fields.
#include <memory>
#include <optional>

#include "zorncad/dialogs/gen_dialog.h"
#include "zorncad/generators/decorative/brightness.h"

namespace zorncad::generators::decorative::ui {

// The plate-shape choice that takes the outline from a customer file.
inline const QString CUSTOMER_OUTLINE = QStringLiteral("Customer DXF outline");
// The photo is read with its longer side limited to this many pixels.
inline constexpr int PORTRAIT_PICTURE_SIDE = 500;

// The info line of a portrait: the holes with thousands grouped, the biggest
// hole as `biggest` says it, and the cutting time at 2.5 s per pierce, whole
// minutes with halves to the even one; a warning past 6000 holes.
QString portrait_summary(int holes, const QString& biggest);

class DotPortraitDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit DotPortraitDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

    // The brightness of the photo last read, and the path text it came from.
    std::shared_ptr<const BrightnessGrid> gray;
    std::optional<QString> gray_path;

protected:
    // Every row but the outline file, unless the plate is a customer outline.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    WorkerBuild worker_build(const dialogs::FormValues& v) override;
};

}  // namespace zorncad::generators::decorative::ui
