/*
 * Turns "dim" and "image" records into Dim and Underlay objects and passes other records down a
 * chain. Installation swaps read_annotation_record into the entity reader slot and keeps the
 * reader it displaced in a function-local static, which each unmatched record then consults.
 * Installation must therefore come before reading if the displaced reader is to be reached.
 */
#include "zorncad/annotate/annotation_reader.h"

#include <nlohmann/json.hpp>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"

namespace zorncad::annotate {

namespace {

geom::EntityReader& previous_reader() {
    static geom::EntityReader reader;
    return reader;
}

}  // namespace

// Without the guard, a second call would store read_annotation_record as its own predecessor, and
// a record of another kind would recurse without end.
void install_annotation_reader() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    previous_reader() = geom::set_entity_reader(read_annotation_record);
}

geom::MutableEntityPtr read_annotation_record(const geom::Record& d) {
    auto tag = d.find("t");
    if (tag != d.end() && tag->is_string()) {
        const std::string& t = tag->get_ref<const std::string&>();
        // Keys are read one statement at a time so that the first missing one is reported.
        if (t == "dim") {
            std::string k = geom::record_text_or(d, "k", "aligned");
            geom::Pt p0 = geom::record_point(d, "p0");
            geom::Pt p1 = geom::record_point(d, "p1");
            geom::Pt pos = geom::record_point(d, "pos");
            return std::make_shared<Dim>(std::move(k), p0, p1, pos, geom::record_text_or(d, "layer", DIM_LAYER));
        }
        if (t == "image") {
            std::string path = geom::record_text(d, "path");
            double x = geom::record_number(d, "x");
            double y = geom::record_number(d, "y");
            double w = geom::record_number(d, "w");
            double h = geom::record_number(d, "h");
            double opacity = geom::record_number_or(d, "op", 0.5);
            return std::make_shared<Underlay>(std::move(path), x, y, w, h, opacity,
                                              geom::record_text_or(d, "layer", REF_LAYER));
        }
    }
    // A record whose "t" is absent or not a string also ends up here; with no displaced reader,
    // the built-in one takes it.
    const geom::EntityReader& previous = previous_reader();
    return previous ? previous(d) : geom::read_entity_record(d);
}

bool is_annotation(const geom::Entity* e) { return e != nullptr && (e->is<Dim>() || e->is<Underlay>()); }

}  // namespace zorncad::annotate
