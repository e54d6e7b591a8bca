#include "zorncad/commands/text_commands.h"

#include <QSettings>
#include <array>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/text/ui/text_defaults.h"
#include "zorncad/document/document.h"
#include "zorncad/text/text_params.h"
#include "zorncad/tolerances.h"

namespace zorncad::commands {
namespace {

// The text parameters that are lengths in the text's own frame: they take
// the scale of the placement.
constexpr std::array<const char*, 3> LENGTHS{"height", "arc_radius", "bridge_width"};

// `params` with every length multiplied by `factor`; a length that does not
// read as a number stays as it is (the dialog starts from its default then).
geom::Record scaled(geom::Record params, double factor) {
    for (const char* key : LENGTHS) {
        try {
            if (text::param_value(params, key) != nullptr) params[key] = text::param_real(params, key, 0.0) * factor;
        } catch (const std::exception&) {
        }
    }
    return params;
}

}  // namespace

TextCommands::TextCommands(Context context, dialogs::Prompter& prompter)
    : context_(std::move(context)), prompter_(prompter) {}

void TextCommands::bind(CommandTable& table) {
    table[QStringLiteral("do_text_on_path")] = plain([this] { do_text_on_path(); });
}

bool TextCommands::new_text_at(geom::Pt p) {
    const std::optional<dialogs::TextChoice> choice = prompter_.text_params(context_.canvas, std::nullopt);
    if (!choice) return false;
    if (choice->remember) text::ui::remember_text_defaults(context_.settings, *choice->params);
    auto text =
        std::make_shared<geom::Text>(*choice->params, geom::Affine::translate(p.x, p.y), context_.doc.current_layer);
    context_.doc.add({text});
    context_.canvas.set_selection({text->id});
    return true;
}

void TextCommands::edit_text(const geom::EntityPtr& e) {
    const geom::Text* old = e ? e->as<geom::Text>() : nullptr;
    if (old == nullptr) return;
    const double s = old->M.scale_factor();
    const std::optional<dialogs::TextChoice> choice = prompter_.text_params(context_.canvas, scaled(*old->params, s));
    if (!choice) return;
    const geom::Record params = s > DIVISOR_FLOOR ? scaled(*choice->params, 1.0 / s) : *choice->params;
    auto fresh = std::make_shared<geom::Text>(params, old->M, old->layer);
    fresh->id = old->id;
    // An edit changes the words and styles, not how the text is cut.
    fresh->cut = old->cut;
    fresh->lead = old->lead;
    context_.doc.update_entities({{old->id, fresh}});
}

void TextCommands::do_text_on_path() {
    if (context_.record_action) context_.record_action(actions::ActionId::TextOnPath);
    std::vector<geom::EntityPtr> guides;
    for (const geom::EntityPtr& e : context_.canvas.selected())
        if (!e->is<geom::Text>()) guides.push_back(e);
    if (guides.size() != 1) {
        context_.log_line(QStringLiteral("Select ONE line, arc, circle or curve for the text to follow."));
        return;
    }
    const std::optional<dialogs::TextOnPathChoice> choice = prompter_.text_on_path(context_.canvas, guides.front());
    if (!choice || choice->entities.empty()) return;
    choice->values.save(context_.settings);
    const std::vector<geom::EntityPtr> added = context_.doc.add(choice->entities);
    std::vector<std::string> ids;
    for (const geom::EntityPtr& e : added) ids.push_back(e->id);
    context_.canvas.set_selection(ids);
    context_.log_line(QStringLiteral("Text on path: ") + QString::number(added.size()) + QStringLiteral(" contours."));
}

}  // namespace zorncad::commands
