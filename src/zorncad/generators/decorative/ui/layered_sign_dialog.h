#pragma once
// The 3D layered sign: closed art (the selection, or a customer file picked
// here) split into raised front pieces with standoff holes, a backer plate on
// layer BACKER with the same holes, and one spacer ring per standoff. The
// sign is worked out on a worker: a whole drawing of art takes seconds.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zorncad/dialogs/gen_dialog.h"
#include "zorncad/generators/decorative/layered_sign.h"

namespace zorncad::generators::decorative::ui {

// Standoff screws with the hole each needs (inches), the usual one first.
inline constexpr std::array<std::pair<std::string_view, double>, 4> STANDOFFS{{
    {"#10 screw (0.201\")", 0.201},
    {"1/4\" (0.266\")", 0.266},
    {"5/16\" (0.332\")", 0.332},
    {"3/8\" (0.397\")", 0.397},
}};
// The layer of the backer plate.
inline constexpr std::string_view BACKER_LAYER = "BACKER";

class LayeredSignDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    // `ents` is the art of the front layer (closed entities).
    LayeredSignDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr,
                      dialogs::BasicPrompter* asks = nullptr);

    std::vector<geom::EntityPtr> src;
    // The customer file whose shapes are in `src`; nothing until one is used.
    std::optional<QString> from_file;
    // The parts of the last build: front pieces, backer plate, spacer rings.
    std::vector<geom::EntityPtr> front;
    std::vector<geom::EntityPtr> back;
    std::vector<geom::EntityPtr> spacers;

    // Asks for a customer file (starting in the folder of the last one) and
    // uses it; a cancelled chooser changes nothing, and a file that cannot be
    // read is reported in a warning while the art stays as it was.
    void load_customer();
    // Copies of the file's closed shapes become the art and the preview is
    // rebuilt at once. A file without closed shapes gives a warning and changes
    // nothing; the reader's errors pass through.
    void use_file(const QString& path);

protected:
    void extra_buttons(QDialogButtonBox& bb) override;
    // The corner radius only for the rounded backers, the ring and mount sizes only when they are made.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    WorkerBuild worker_build(const dialogs::FormValues& v) override;

private:
    // Keeps the parts of `made` and gives the info line.
    QString take(LayeredSign made);
};

// The info line of a built sign; lengths through `fmt` (display-unit text).
QString layered_summary(int pieces, int standoffs, const QString& backer_w, const QString& backer_h, int mounts,
                        int too_small);

}  // namespace zorncad::generators::decorative::ui
