#pragma once
// Smooth / Simplify: the given polylines smoothed, thinned within an allowed
// deviation and optionally arc-fitted, shown live with the node counts before
// and after. Thousands of polylines take long to smooth, so the smoothing
// runs on a worker and OK waits until it matches the fields. The deviation
// and pass count are remembered at every refresh.
#include <QDialog>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSettings;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {
class Preview;
class PreviewWorker;
}

namespace zorncad::commands::ui {

// The remembered deviation (inches) and pass count when none or a damaged one is stored.
inline constexpr double SMOOTH_TOL_DEFAULT = 0.005;
inline constexpr int SMOOTH_PASSES_DEFAULT = 1;

class SmoothDialog : public QDialog {
    Q_OBJECT

public:
    // Entities that are not polylines are ignored.
    SmoothDialog(const canvas::Canvas& cv, const std::vector<geom::EntityPtr>& ents, QSettings& settings,
                 QWidget* parent = nullptr);

    QDoubleSpinBox* tol;  // allowed deviation, display unit
    QSpinBox* passes;
    QCheckBox* fit;
    QLabel* info;
    dialogs::Preview* prev;

    // Entity id -> its smoothed polyline (same id, layer, cut side and lead),
    // in the order of the given polylines; rebuilt by every refresh.
    std::vector<std::pair<std::string, std::shared_ptr<geom::Poly>>> result;

    // Stores sm_tol and sm_passes and hands the values shown to the worker,
    // which smooths every polyline; the node line and the preview follow.
    void refresh();
    // True while the preview is behind the fields.
    bool busy() const;
    // Waits for the worker: `result` matches the fields.
    void settle();

    void accept() override;

private:
    const canvas::Canvas& cv_;
    dialogs::PreviewWorker* previews_ = nullptr;
    QSettings& settings_;
    std::vector<geom::EntityPtr> ents_;
};

}  // namespace zorncad::commands::ui
