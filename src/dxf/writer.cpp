/*
 * Writes a document as ASCII DXF, section by section, into one string that is returned at the end.
 * Writer decides what goes out and in which order, and Out formats each pair of group code and
 * value. modern_, true from R2000 on, switches on handles, owners, subclass markers and the
 * OBJECTS section; earlier versions get the plainer form. Handles that records use to point at
 * each other are reserved before anything is written, the rest are drawn as records go out, and
 * the header's handle seed is filled in last. Data that cannot be written throws DxfError.
 */
#include "dxf/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "dxf/encoding.h"
#include "dxf/error.h"

namespace dxf {
namespace {

using Handle = unsigned;

// Collects the text. The typed writers all end in tag(), which alone fixes the layout of a pair:
// code on one line, value on the next.
class Out {
public:
    explicit Out(Version v) : version_(v) {}

    void tag(int code, std::string_view value) {
        char buf[8];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
        const auto len = static_cast<std::size_t>(end - buf);
        // Right-aligns the code in three columns: 0 becomes two blanks and "0", while 1071 gets no
        // padding. The value is copied as it stands, so it must be a single line or the pairs
        // after it would shift.
        for (std::size_t pad = len; pad < 3; ++pad) text_ += ' ';
        text_.append(buf, len);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    // Text goes through the encoder for the target version here and in name(); tag() converts
    // nothing, so it suits fixed ASCII values.
    void str(int code, std::string_view utf8) { tag(code, encode_for_version(utf8, version_)); }
    void name(int code, std::string_view utf8) { tag(code, encode_name_for_version(utf8, version_)); }
    void integer(int code, long long value) {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        tag(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    void real(int code, double value) {
        if (!std::isfinite(value)) throw DxfError("Cannot write a number that is not finite to DXF.");
        char buf[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, whatever the locale: 0.1 gives "0.1" and 1.0 gives "1".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        tag(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
    // DXF spreads a point over codes ten apart: code 11 writes x, y and z under 11, 21 and 31.
    void point(int code, Vec3 p) {
        real(code, p.x);
        real(code + 10, p.y);
        real(code + 20, p.z);
    }
    void handle(int code, Handle h) {
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
        std::string hex(buf, static_cast<std::size_t>(end - buf));
        // to_chars gives lower-case hex digits; handles go out in upper case, so 255 becomes "FF".
        for (char& c : hex)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        tag(code, hex);
    }

    std::string& text() { return text_; }

private:
    Version version_;
    std::string text_;
};

// Packs the channels as 0xRRGGBB: 255, 128, 0 gives 16744448. The masks keep a channel outside 0
// to 255 from spilling into its neighbour.
int rgb_value(const Rgb& c) { return (c.r & 0xFF) << 16 | (c.g & 0xFF) << 8 | (c.b & 0xFF); }

// Good for one run(), which moves the collected text out. The document and the progress callback
// are held by reference and must outlive it.
class Writer {
public:
    Writer(const Document& doc, const WriteProgress& progress)
        : doc_(doc), progress_(progress), out_(doc.version), modern_(doc.version >= Version::R2000) {}

    std::string run() {
        // Handles are given out in a fixed order so the same document gives the same file.
        if (modern_) plan_handles();
        header();
        if (modern_) classes();
        tables();
        blocks();
        entities();
        if (modern_) objects();
        out_.tag(0, "EOF");
        std::string result = std::move(out_.text());
        // "$HANDSEED" was written as a placeholder before the last handle was known.
        if (modern_) {
            const std::string placeholder = "HANDSEED_PLACEHOLDER";
            // The first match is the right one, because header() writes the placeholder before any
            // value taken from the document. It is there whenever modern_ is set, as both places
            // test the same flag.
            const auto at = result.find(placeholder);
            char buf[16];
            // next_ is itself still unused, so the seed lies above every handle in the file: if
            // the last one given out was 2F, next_ is 30 and the seed is 31.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, next_ + 1, 16);
            std::string hex(buf, static_cast<std::size_t>(end - buf));
            for (char& c : hex)
                if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
            result.replace(at, placeholder.size(), hex);
        }
        return result;
    }

private:
    Handle fresh() { return next_++; }

    void plan_handles() {
        // These are referred to before their own record is written, for example a layout by its
        // block record, so they need values up front. They get 1 to 20 in list order, and changing
        // the list changes the handles in every file from R2000 on.
        for (Handle* h : {&vport_table_,  &ltype_table_, &layer_table_,    &style_table_,        &view_table_,
                          &ucs_table_,    &appid_table_, &dimstyle_table_, &block_record_table_, &model_record_,
                          &paper_record_, &model_block_, &model_endblk_,   &paper_block_,        &paper_endblk_,
                          &root_dict_,    &group_dict_,  &layout_dict_,    &model_layout_,       &paper_layout_})
            *h = fresh();
    }

    // Common start of a table record or object from R2000 on.
    void record(std::string_view type, Handle owner, std::string_view subclass, int handle_code = 5) {
        out_.tag(0, type);
        // Before R2000 a record starts with its type alone, and no handle is drawn.
        if (modern_) {
            out_.handle(handle_code, fresh());
            out_.handle(330, owner);
            out_.tag(100, "AcDbSymbolTableRecord");
            out_.tag(100, subclass);
        }
    }

    void header() {
        out_.tag(0, "SECTION");
        out_.tag(2, "HEADER");
        out_.tag(9, "$ACADVER");
        out_.tag(1, acad_version(doc_.version));
        if (modern_) {
            out_.tag(9, "$HANDSEED");
            out_.tag(5, "HANDSEED_PLACEHOLDER");
        }
        for (const auto& [name, value] : doc_.header()) {
            // Both are written above by the writer itself; the document's own values would repeat
            // or contradict them.
            if (name == "$ACADVER" || name == "$HANDSEED") continue;
            out_.tag(9, name);
            // The type a value holds picks its group code: an integer goes out under 70, a double
            // under 40, a point under 10, 20 and 30, and a string under 1.
            if (const auto* i = std::get_if<std::int64_t>(&value)) out_.integer(70, *i);
            else if (const auto* d = std::get_if<double>(&value)) out_.real(40, *d);
            else if (const auto* p = std::get_if<Vec3>(&value)) out_.point(10, *p);
            else if (name == "$DWGCODEPAGE") out_.tag(3, "ANSI_1252");  // what encode_for_version writes
            else out_.str(1, std::get<std::string>(value));
        }
        out_.tag(0, "ENDSEC");
    }

    void classes() {
        out_.tag(0, "SECTION");
        out_.tag(2, "CLASSES");
        out_.tag(0, "ENDSEC");
    }

    // Callers pass as `count` the number of records they write next. The table's handle is also
    // the owner each of its records names under 330.
    void table_start(std::string_view name, Handle handle, int count) {
        out_.tag(0, "TABLE");
        out_.tag(2, name);
        if (modern_) {
            out_.handle(5, handle);
            out_.handle(330, 0);
            out_.tag(100, "AcDbSymbolTable");
        }
        out_.integer(70, count);
        // DIMSTYLE has a second subclass marker of its own, which comes after the count.
        if (modern_ && name == "DIMSTYLE") out_.tag(100, "AcDbDimStyleTable");
    }

    void table_end() { out_.tag(0, "ENDTAB"); }

    void tables() {
        out_.tag(0, "SECTION");
        out_.tag(2, "TABLES");

        table_start("VPORT", vport_table_, 1);
        record("VPORT", vport_table_, "AcDbViewportTableRecord");
        // Programs look up the current view by this name.
        out_.tag(2, "*ACTIVE");
        out_.integer(70, 0);
        // Plane points go out as two single numbers because point() would add a third: code 10
        // would bring a 30 with it.
        out_.real(10, 0.0);
        out_.real(20, 0.0);
        out_.real(11, 1.0);
        out_.real(21, 1.0);
        out_.real(12, 0.0);
        out_.real(22, 0.0);
        out_.real(13, 0.0);
        out_.real(23, 0.0);
        out_.real(14, 0.5);
        out_.real(24, 0.5);
        out_.real(15, 0.5);
        out_.real(25, 0.5);
        out_.point(16, {0, 0, 1});
        out_.point(17, {0, 0, 0});
        out_.real(40, 10.0);
        out_.real(41, 1.0);
        out_.real(42, 50.0);
        out_.real(43, 0.0);
        out_.real(44, 0.0);
        out_.real(50, 0.0);
        out_.real(51, 0.0);
        out_.integer(71, 0);
        out_.integer(72, 100);
        out_.integer(73, 1);
        out_.integer(74, 3);
        out_.integer(75, 0);
        out_.integer(76, 0);
        out_.integer(77, 0);
        out_.integer(78, 0);
        table_end();

        const char* ltypes_modern[] = {"ByBlock", "ByLayer", "Continuous"};
        const int ltype_count = modern_ ? 3 : 1;
        table_start("LTYPE", ltype_table_, ltype_count);
        // From R2000 on, all three entries are written; earlier versions start at index 2 and
        // write only CONTINUOUS, in step with the count of 1 above.
        for (int i = modern_ ? 0 : 2; i < 3; ++i) {
            record("LTYPE", ltype_table_, "AcDbLinetypeTableRecord");
            out_.tag(2, modern_ ? ltypes_modern[i] : "CONTINUOUS");
            out_.integer(70, 0);
            out_.tag(3, i == 2 ? "Solid line" : "");
            out_.integer(72, 65);
            // No dash elements and a pattern length of 0; the three linetypes have no pattern of
            // their own.
            out_.integer(73, 0);
            out_.real(40, 0.0);
        }
        table_end();

        // Built before the table starts, because the count goes out ahead of the records.
        const std::vector<Layer> layers = layer_table();
        table_start("LAYER", layer_table_, static_cast<int>(layers.size()));
        for (const Layer& layer : layers) {
            record("LAYER", layer_table_, "AcDbLayerTableRecord");
            out_.name(2, layer.name);
            out_.integer(70, layer.flags);
            // Colour 0 means "by block", which makes no sense for a layer, so it becomes 7. A
            // negative number, the DXF sign for a layer switched off, passes unchanged.
            out_.integer(62, layer.color == 0 ? 7 : layer.color);
            // Group 420 belongs to R2004 and later; older files keep just the indexed colour from
            // 62.
            if (layer.true_color && doc_.version >= Version::R2004) out_.integer(420, rgb_value(*layer.true_color));
            // Has to name an entry of the LTYPE table above, so the spelling changes with the
            // version in the same way.
            out_.tag(6, modern_ ? "Continuous" : "CONTINUOUS");
            if (modern_) {
                out_.integer(370, -3);
                out_.handle(390, 0);
            }
        }
        table_end();

        table_start("STYLE", style_table_, 1);
        record("STYLE", style_table_, "AcDbTextStyleTableRecord");
        out_.tag(2, modern_ ? "Standard" : "STANDARD");
        out_.integer(70, 0);
        out_.real(40, 0.0);
        out_.real(41, 1.0);
        out_.real(50, 0.0);
        out_.integer(71, 0);
        out_.real(42, 2.5);
        out_.tag(3, "txt");
        out_.tag(4, "");
        table_end();

        table_start("VIEW", view_table_, 0);
        table_end();
        table_start("UCS", ucs_table_, 0);
        table_end();

        table_start("APPID", appid_table_, 1);
        record("APPID", appid_table_, "AcDbRegAppTableRecord");
        out_.tag(2, "ACAD");
        out_.integer(70, 0);
        table_end();

        table_start("DIMSTYLE", dimstyle_table_, 1);
        // DIMSTYLE records carry their handle under 105 instead of 5. Before R2000 record() writes
        // no handle, so the 5 has no effect.
        record("DIMSTYLE", dimstyle_table_, "AcDbDimStyleTableRecord", modern_ ? 105 : 5);
        out_.tag(2, modern_ ? "Standard" : "STANDARD");
        out_.integer(70, 0);
        table_end();

        if (modern_) {
            table_start("BLOCK_RECORD", block_record_table_, 2);
            block_record("*Model_Space", model_record_, model_layout_);
            block_record("*Paper_Space", paper_record_, paper_layout_);
            table_end();
        }
        out_.tag(0, "ENDSEC");
    }

    // The document's layers, then an entry for every layer an entity names that the
    // table lacks: other programs expect every layer in the table.
    std::vector<Layer> layer_table() const {
        std::vector<Layer> layers = doc_.layers();
        std::set<std::string> known;
        // Names are compared as they will appear in the file and without regard to ASCII case, so
        // "Walls" and "WALLS" count as one layer, as do two names that encode alike.
        for (const Layer& layer : layers) known.insert(ascii_upper(encode_name_for_version(layer.name, doc_.version)));
        for (const Entity& e : doc_.modelspace()) {
            // An entity without a layer is written on "0", as in entity_start, so "0" is what must
            // be in the table.
            const std::string& name = e.layer.empty() ? std::string("0") : e.layer;
            if (!known.insert(ascii_upper(encode_name_for_version(name, doc_.version))).second) continue;
            // Apart from its name, an added layer keeps the defaults of Layer.
            Layer& added = layers.emplace_back();
            added.name = name;
        }
        return layers;
    }

    // Does not go through record(), which would draw a fresh handle: entities, the BLOCK pair and
    // the layout all name this planned one as their block record.
    void block_record(std::string_view name, Handle handle, Handle layout) {
        out_.tag(0, "BLOCK_RECORD");
        out_.handle(5, handle);
        out_.handle(330, block_record_table_);
        out_.tag(100, "AcDbSymbolTableRecord");
        out_.tag(100, "AcDbBlockTableRecord");
        out_.tag(2, name);
        // The link to the layout; layout() closes the circle by naming this record under its last
        // 330.
        out_.handle(340, layout);
        out_.integer(70, 0);
        out_.integer(280, 1);
        out_.integer(281, 0);
    }

    void block_pair(std::string_view name, Handle record, Handle begin, Handle end, bool paper) {
        // BLOCK and ENDBLK open alike: type, own handle, owner, layer "0".
        auto open = [&](std::string_view type, Handle handle, std::string_view subclass) {
            out_.tag(0, type);
            if (modern_) {
                out_.handle(5, handle);
                out_.handle(330, record);
                out_.tag(100, "AcDbEntity");
                if (paper) out_.integer(67, 1);
            }
            out_.tag(8, "0");
            if (modern_) out_.tag(100, subclass);
        };
        open("BLOCK", begin, "AcDbBlockBegin");
        out_.tag(2, name);
        out_.integer(70, 0);
        out_.point(10, {});
        out_.tag(3, name);
        out_.tag(1, "");
        // Follows directly, with no contents in between: the model space entities go into the
        // ENTITIES section instead.
        open("ENDBLK", end, "AcDbBlockEnd");
    }

    void blocks() {
        out_.tag(0, "SECTION");
        out_.tag(2, "BLOCKS");
        // From R2000 on, the names must equal those given to the block records. In earlier
        // versions the handles passed here are 0 and open() leaves them out.
        block_pair(modern_ ? "*Model_Space" : "$MODEL_SPACE", model_record_, model_block_, model_endblk_, false);
        block_pair(modern_ ? "*Paper_Space" : "$PAPER_SPACE", paper_record_, paper_block_, paper_endblk_, true);
        out_.tag(0, "ENDSEC");
    }

    void entity_start(std::string_view type, const Entity& e, std::string_view subclass) {
        out_.tag(0, type);
        if (modern_) {
            // The entity's own handle, then its owner, the model space block record. Entities are
            // numbered in document order.
            out_.handle(5, fresh());
            out_.handle(330, model_record_);
            out_.tag(100, "AcDbEntity");
        }
        out_.name(8, e.layer.empty() ? "0" : e.layer);
        // By-layer is what a reader assumes when 62 is absent, so it is left out.
        if (e.color != COLOR_BY_LAYER) out_.integer(62, e.color);
        if (e.true_color && doc_.version >= Version::R2004) out_.integer(420, rgb_value(*e.true_color));
        // An empty `subclass` means no marker; the R12 polyline parts pass one.
        if (modern_ && !subclass.empty()) out_.tag(100, subclass);
    }

    void extrusion(const Entity& e) {
        // (0, 0, 1) is the DXF default and is omitted. The comparison is exact, so a direction
        // that is off by a rounding error is still written.
        if (!(e.extrusion == Vec3{0, 0, 1})) out_.point(210, e.extrusion);
    }

    void entities() {
        out_.tag(0, "SECTION");
        out_.tag(2, "ENTITIES");
        const std::vector<Entity>& all = doc_.modelspace();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // `i` is the number of entities already written, so the first call reports 0. There is
            // no closing call with the full count.
            if (progress_ && i % WRITE_PROGRESS_EVERY == 0) progress_(i, all.size());
            entity(all[i]);
        }
        out_.tag(0, "ENDSEC");
    }

    // Chosen by the kind of data the entity holds, not by its type name. Data of any other kind
    // throws, which ends the whole write rather than skipping the entity.
    void entity(const Entity& e) {
        if (const auto* d = e.get<LineData>()) {
            entity_start("LINE", e, "AcDbLine");
            out_.point(10, d->start);
            out_.point(11, d->end);
        } else if (const auto* d = e.get<CircleData>()) {
            entity_start("CIRCLE", e, "AcDbCircle");
            out_.point(10, d->center);
            out_.real(40, d->radius);
            extrusion(e);
        } else if (const auto* d = e.get<ArcData>()) {
            entity_start("ARC", e, "AcDbCircle");
            out_.point(10, d->center);
            out_.real(40, d->radius);
            extrusion(e);
            // An ARC has two parts: centre, radius and extrusion belong to AcDbCircle, the angles
            // to AcDbArc. The extrusion therefore has to be written before this marker.
            if (modern_) out_.tag(100, "AcDbArc");
            out_.real(50, d->start_angle);
            out_.real(51, d->end_angle);
        } else if (const auto* d = e.get<LwPolylineData>()) {
            if (modern_) lwpolyline(e, *d);
            else polyline_r12(e, *d);
        } else if (const auto* d = e.get<TextData>()) {
            text(e, *d);
        } else if (const auto* d = e.get<PointData>()) {
            entity_start("POINT", e, "AcDbPoint");
            out_.point(10, d->location);
        } else {
            throw DxfError("The DXF writer cannot write " + e.type + " entities.");
        }
    }

    void lwpolyline(const Entity& e, const LwPolylineData& d) {
        entity_start("LWPOLYLINE", e, "AcDbPolyline");
        out_.integer(90, static_cast<long long>(d.vertices.size()));
        out_.integer(70, d.closed ? 1 : 0);
        if (d.elevation != 0.0) out_.real(38, d.elevation);
        if (d.constant_width != 0.0) out_.real(43, d.constant_width);
        // Widths are written for all vertices or for none: if only the second of three vertices
        // has a width, the other two still write their zeros.
        const bool widths = std::any_of(d.vertices.begin(), d.vertices.end(),
                                        [](const LwVertex& v) { return v.start_width != 0.0 || v.end_width != 0.0; });
        for (const LwVertex& v : d.vertices) {
            out_.real(10, v.x);
            out_.real(20, v.y);
            if (widths) {
                out_.real(40, v.start_width);
                out_.real(41, v.end_width);
            }
            if (v.bulge != 0.0) out_.real(42, v.bulge);
        }
        extrusion(e);
    }

    // R12 has no lightweight polyline: the same shape as POLYLINE, VERTEX ... SEQEND.
    void polyline_r12(const Entity& e, const LwPolylineData& d) {
        entity_start("POLYLINE", e, "");
        // Announces that VERTEX entities follow.
        out_.integer(66, 1);
        // Only z counts here: it carries the elevation, and x and y stay 0.
        out_.point(10, {0, 0, d.elevation});
        out_.integer(70, d.closed ? 1 : 0);
        if (d.constant_width != 0.0) {
            out_.real(40, d.constant_width);
            out_.real(41, d.constant_width);
        }
        // Must come before the first VERTEX, since the next code 0 ends the POLYLINE's own data.
        extrusion(e);
        for (const LwVertex& v : d.vertices) {
            // Each vertex is an entity of its own and repeats the layer and colour of the
            // polyline.
            entity_start("VERTEX", e, "");
            out_.point(10, {v.x, v.y, d.elevation});
            if (v.start_width != 0.0) out_.real(40, v.start_width);
            if (v.end_width != 0.0) out_.real(41, v.end_width);
            if (v.bulge != 0.0) out_.real(42, v.bulge);
        }
        // Closes the vertex list, even one with no vertices in it.
        entity_start("SEQEND", e, "");
    }

    void text(const Entity& e, const TextData& d) {
        // TextData alone does not prove that the entity is a TEXT, so the type name is checked
        // before anything is written.
        if (e.type != "TEXT") throw DxfError("The DXF writer cannot write " + e.type + " entities.");
        entity_start("TEXT", e, "AcDbText");
        out_.point(10, d.insert);
        out_.real(40, d.height);
        out_.str(1, d.text);
        if (d.rotation != 0.0) out_.real(50, d.rotation);
        // Upper case before R2000, to match the "STANDARD" written in the STYLE table.
        out_.str(7, modern_ ? d.style : ascii_upper(d.style));
        if (d.halign != 0) out_.integer(72, d.halign);
        // The second point is what the text is aligned to once either alignment differs from its
        // default of 0.
        if (d.halign != 0 || d.valign != 0) out_.point(11, d.align_point);
        extrusion(e);
        // TEXT repeats its subclass marker: the vertical alignment under 73 belongs after the
        // second one.
        if (modern_) out_.tag(100, "AcDbText");
        if (d.valign != 0) out_.integer(73, d.valign);
    }

    void objects() {
        out_.tag(0, "SECTION");
        out_.tag(2, "OBJECTS");
        // The root dictionary has to be the first object, because readers start from it to find
        // the others. Its owner is 0, meaning none.
        dictionary(root_dict_, 0, {{"ACAD_GROUP", group_dict_}, {"ACAD_LAYOUT", layout_dict_}});
        dictionary(group_dict_, root_dict_, {});
        // The keys must be the names that the two layouts below write for themselves.
        dictionary(layout_dict_, root_dict_, {{"Layout1", paper_layout_}, {"Model", model_layout_}});
        layout(model_layout_, "Model", 0, model_record_);
        layout(paper_layout_, "Layout1", 1, paper_record_);
        out_.tag(0, "ENDSEC");
    }

    void dictionary(Handle handle, Handle owner, std::initializer_list<std::pair<const char*, Handle>> entries) {
        out_.tag(0, "DICTIONARY");
        out_.handle(5, handle);
        out_.handle(330, owner);
        out_.tag(100, "AcDbDictionary");
        out_.integer(281, 1);
        for (const auto& [name, target] : entries) {
            out_.tag(3, name);
            out_.handle(350, target);
        }
    }

    // Writes plot settings first and then the layout proper. Both use some of the same codes, and
    // only the marker before them tells which is meant: 70 is 688 under AcDbPlotSettings but 1
    // under AcDbLayout. Keep each line in its half.
    void layout(Handle handle, std::string_view name, int tab_order, Handle record) {
        out_.tag(0, "LAYOUT");
        out_.handle(5, handle);
        out_.handle(330, layout_dict_);
        out_.tag(100, "AcDbPlotSettings");
        out_.tag(1, "");
        out_.tag(2, "none_device");
        out_.tag(4, "");
        out_.tag(6, "");
        for (int code = 40; code <= 47; ++code) out_.real(code, 0.0);
        out_.real(48, 0.0);
        out_.real(49, 0.0);
        out_.real(140, 0.0);
        out_.real(141, 0.0);
        out_.real(142, 1.0);
        out_.real(143, 1.0);
        out_.integer(70, 688);
        out_.integer(72, 0);
        out_.integer(73, 0);
        out_.integer(74, 5);
        out_.tag(7, "");
        out_.integer(75, 16);
        out_.real(147, 1.0);
        out_.real(148, 0.0);
        out_.real(149, 0.0);
        out_.tag(100, "AcDbLayout");
        out_.tag(1, name);
        out_.integer(70, 1);
        out_.integer(71, tab_order);
        out_.real(10, 0.0);
        out_.real(20, 0.0);
        out_.real(11, 12.0);
        out_.real(21, 9.0);
        out_.point(12, {});
        out_.point(14, {});
        out_.point(15, {});
        out_.real(146, 0.0);
        out_.point(13, {});
        out_.point(16, {1, 0, 0});
        out_.point(17, {0, 1, 0});
        out_.integer(76, 0);
        // The second 330 of this object: the one at the top names the owning dictionary, this one
        // the block record whose contents the layout shows.
        out_.handle(330, record);
    }

    const Document& doc_;
    const WriteProgress& progress_;
    Out out_;
    bool modern_;
    // Starts at 1 because 0 is written where there is no owner.
    Handle next_ = 1;
    // Stay 0 before R2000, where plan_handles() does not run and no handle is written.
    Handle vport_table_ = 0, ltype_table_ = 0, layer_table_ = 0, style_table_ = 0, view_table_ = 0, ucs_table_ = 0,
           appid_table_ = 0, dimstyle_table_ = 0, block_record_table_ = 0, model_record_ = 0, paper_record_ = 0,
           model_block_ = 0, model_endblk_ = 0, paper_block_ = 0, paper_endblk_ = 0, root_dict_ = 0, group_dict_ = 0,
           layout_dict_ = 0, model_layout_ = 0, paper_layout_ = 0;
};

}  // namespace

// Gives the complete text or throws; a partly written file is not returned.
std::string write_text(const Document& doc, const WriteProgress& progress) { return Writer(doc, progress).run(); }

}  // namespace dxf
