#pragma once
// Editable text: a parameter mapping (words, font, layout) and a placement M.
// Its outlines are built on first demand by the installed text builder in
// the text's local frame (inches, Y up, first baseline on y = 0), cached, and
// placed through M. Moving, rotating or scaling a text changes only M.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "base/json_value.h"
#include "geom/entities/entity.h"

namespace zorncad::geom {

class Poly;

// One closed outline; the first point is not repeated at the end.
using Ring = std::vector<Pt>;
using Rings = std::vector<Ring>;

// Turns a text parameter mapping into local outline rings (outer and hole
// boundaries, to be combined even-odd). The text subsystem installs the real one.
using TextBuilder = std::function<Rings(const Record& params)>;

// Throws a ValueError naming the parameter when the builder could not turn a
// parameter mapping into outlines (a size that is not a number, a list among
// the values, more text than may be cut). The text subsystem installs the real
// one with the builder.
using TextParamsCheck = std::function<void(const Record& params)>;

// Installs the builder every Text uses from now on and the check of what it
// can build (an empty function removes either).
void set_text_builder(TextBuilder builder, TextParamsCheck check = {});

// Runs the installed check; without one every mapping passes. Readers of
// outside records call it, so that every text they accept can be drawn.
void check_text_params(const Record& params);

// A text's local outlines, laid out once by whichever thread asks first: a
// drawing's index and cut sides are worked out on workers while the window
// paints. Copies share what is laid out.
class LaidOutRings {
public:
    LaidOutRings() = default;
    LaidOutRings(const LaidOutRings& other) : rings_(other.get()) {}
    LaidOutRings& operator=(const LaidOutRings& other) {
        set(other.get());
        return *this;
    }
    std::shared_ptr<const Rings> get() const { return rings_.load(std::memory_order_acquire); }
    void set(std::shared_ptr<const Rings> rings) { rings_.store(std::move(rings), std::memory_order_release); }

private:
    std::atomic<std::shared_ptr<const Rings>> rings_;
};

class Text : public Entity {
public:
    static constexpr EntityType TYPE = EntityType::Text;

    // Default parameters, in this key order: "text", "family", "style",
    // "font_file", "height", "spacing", "line_spacing", "align", "arc_radius",
    // "arc_mode", "weld", "stencil", "bridge_width", "word_spacing".
    static const Record& DEFAULTS();

    // Every key of DEFAULTS, plus any extra key given, held through a pointer
    // (read and change it through * and ->). Whoever changes it calls invalidate().
    base::JsonValue params;
    // Maps local outline coordinates to drawing coordinates.
    Affine M;

    // DEFAULTS, unplaced, on "CUT".
    Text();
    // `given` (a mapping, or null for none) is laid over a copy of DEFAULTS;
    // ValueError when it is neither. No outline is built here.
    explicit Text(const Record& given, std::optional<Affine> placement = std::nullopt,
                  std::string layer = "CUT");

    // Forgets the cached outlines (after a change of params).
    void invalidate() { local_.set(nullptr); }
    // The cached local outlines, built by the text builder on first demand. A
    // builder failure reaches the caller and leaves the cache empty. The list is
    // shared with copies and transformed images and never changed in place.
    std::shared_ptr<const Rings> local_rings() const;
    // The cache as it stands (null when not built), for undo to hand it on.
    std::shared_ptr<const Rings> cached_local() const { return local_.get(); }
    void set_cached_local(std::shared_ptr<const Rings> local) { local_.set(std::move(local)); }

    // Local rings placed through M (not cached).
    Rings rings() const;

    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Text"; }
    // One closed path of straight segments per placed ring of 2 points or more.
    std::vector<Path> paths() const override;
    // A deep copy with the same id, cut, lead and cached outlines, placed by M * this->M.
    MutableEntityPtr transformed(const Affine& M) const override;
    // The placed local origin, "insert".
    std::vector<SnapPoint> snap_points() const override;
    Record to_dict() const override;
    // Text "<first 24 characters, line feeds shown as ' / '>"  <family> <style>
    std::string describe() const override;

    // A closed straight Poly per placed ring of more than 2 points, on the text's
    // layer, each with a fresh id, cut "auto" and no lead.
    std::vector<std::shared_ptr<Poly>> explode() const;

protected:
    // Deep copy: same id, cut and lead; params copied, the cache shared.
    MutableEntityPtr clone() const override { return std::make_shared<Text>(*this); }

private:
    mutable LaidOutRings local_;
};

}  // namespace zorncad::geom
