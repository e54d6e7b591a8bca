/*
 * Reads a DXF file into entities scaled to inches and words the result for the history. import_dxf
 * makes a strict attempt first and repeats it through the recovering reader when that fails in a
 * way recovery may mend. Each attempt passes its entities through a Run, which settles the scale
 * before the first of them, lets DxfConversion make the entities and then moves them into the
 * result with a report. import_summary depends on the keys that report is given.
 */
#include "zorncad/files/dxf_import.h"

#include <climits>
#include <memory>
#include <optional>
#include <string_view>

#include <QStringList>

#include "dxf/error.h"
#include "dxf/reader.h"
#include "geom/entities/entity.h"
#include "geom/entities/side_layers.h"
#include "zorncad/files/dxf_entity_conversion.h"
#include "zorncad/files/units.h"

namespace zorncad::files {
namespace {

// Repairs named in the history line; the rest are counted.
constexpr std::size_t REPAIRS_SHOWN = 3;

// One conversion of one read of the file. Entities are converted as the reader
// meets them, so the model space is never held twice; the first one fixes the
// scale from the header read before it.
class Run {
public:
    Run(const std::string& assume_units, base::Progress* progress, const ConversionLimits& limits)
        : assume_units_(assume_units), progress_(progress), limits_(limits) {}

    // Only the first call has an effect, so it can run for each entity and once more after the
    // read. That last call matters for a file without entities: finish needs a converter even
    // then.
    void start(const dxf::Document& doc) {
        if (conversion_) return;
        code_ = doc.header_int("$INSUNITS", 0);
        // A unit that is simply absent does not count as unreadable; the header must hold a value
        // that gives no integer.
        units_unreadable_ =
            doc.header_unreadable("$INSUNITS") || (doc.header_value("$INSUNITS") && !doc.header_integer("$INSUNITS"));
        double k = 1.0;
        // The range is tested before the cast because narrowing could turn a meaningless code into
        // a known one: 4294967297 would become 1.
        if (const double* factor =
                (code_ >= INT32_MIN && code_ <= INT32_MAX) ? INSUNITS_TO_IN.find(static_cast<int>(code_)) : nullptr) {
            k = *factor;
        } else if (const double* assumed = UNIT_TO_IN.find(assume_units_)) {
            k = *assumed;
            assumed_ = assume_units_;
        } else {
            // The factor stays 1.0 here, which is what inches need, and the result says that they
            // were assumed.
            assumed_ = "in";
        }
        conversion_ = std::make_unique<DxfConversion>(doc, k, progress_, limits_);
    }

    void operator()(const dxf::Document& doc, const dxf::Entity& e) {
        start(doc);
        conversion_->handle(e);
    }

    // Moves the entities out of the converter, so it is called once per run, and only after start.
    DxfImport finish(const dxf::AuditReport* audit) {
        DxfImport result;
        result.entities.reserve(conversion_->entities.size());
        for (geom::MutableEntityPtr& made : conversion_->entities) {
            if (const std::optional<std::string_view> side = geom::side_of_layer(made->layer)) {
                made->cut = std::string(*side);
                made->layer = "CUT";
            }
            result.entities.push_back(std::move(made));
        }
        if (audit) {
            // The damaged entities join the converter's own counts before the report copies them
            // below. A dropped count of 2 for LINE is added under "LINE (damaged)".
            for (const auto& [type, count] : audit->dropped) conversion_->skip(type + " (damaged)", count);
            result.repairs = audit->fixes;
        }
        result.report = nlohmann::ordered_json::object();
        result.report["units"] = code_;
        result.report["skipped"] = conversion_->skipped;
        result.report["count"] = result.entities.size();
        result.assumed_units = assumed_;
        result.units_unreadable = units_unreadable_;
        return result;
    }

private:
    std::string assume_units_;
    base::Progress* progress_;
    ConversionLimits limits_;
    std::unique_ptr<DxfConversion> conversion_;
    std::int64_t code_ = 0;
    bool units_unreadable_ = false;
    std::optional<std::string> assumed_;
};

// Reads and converts the file in one pass, or, for a file that defines things
// after its entities, reads it whole first.
DxfImport read_and_convert(const std::string& path, const std::string& assume_units, base::Progress* progress,
                           const ConversionLimits& limits, bool recover) {
    // Only the recovering read fills the audit; after a strict one it stays empty, and finish is
    // then given no audit at all.
    const auto read = [&](const dxf::ReadOptions& options, dxf::AuditReport& audit) {
        if (!recover) return dxf::read_file(path, options);
        dxf::Recovered recovered = dxf::recover_file(path, options);
        audit = std::move(recovered.audit);
        return std::move(recovered.document);
    };
    dxf::AuditReport audit;
    Run streamed(assume_units, progress, limits);
    // The run is passed by reference because it owns its converter through a unique_ptr and cannot
    // be copied; the entities must also gather in this object for finish to find them.
    dxf::Document doc = read({progress, std::ref(streamed), limits.read_bytes}, audit);
    // Entities converted during the read may have needed definitions that came later. In that case
    // the streamed result is dropped and a second read, without the callback, supplies the
    // complete document.
    if (!doc.defined_after_entities) {
        streamed.start(doc);
        return streamed.finish(recover ? &audit : nullptr);
    }
    audit = {};
    doc = read({progress, {}, limits.read_bytes}, audit);
    Run whole(assume_units, progress, limits);
    whole.start(doc);
    for (const dxf::Entity& e : doc.modelspace()) whole(doc, e);
    return whole.finish(recover ? &audit : nullptr);
}

}  // namespace

DxfImport import_dxf(const QString& path, const std::string& assume_units, base::Progress* progress,
                     const ConversionLimits& limits) {
    const std::string file = path.toStdString();
    DxfImport result;
    // Handlers are tried in order, so the three specific ones must stand before the one for
    // std::exception, which starts the recovering read.
    try {
        result = read_and_convert(file, assume_units, progress, limits, false);
    } catch (const dxf::DxfFileError&) {
        throw;  // recovery cannot open it either
    } catch (const dxf::LimitError&) {
        throw;  // nor read it within less
    } catch (const base::Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        // Any other failure, in reading or in converting, starts again from nothing; what the
        // failed attempt had made is gone. An exception from this second attempt reaches the
        // caller.
        result = read_and_convert(file, assume_units, progress, limits, true);
        // With no repair listed, the error that stopped the strict read takes its place, so that
        // the summary still tells of the damage.
        if (result.repairs.empty()) result.repairs.push_back(e.what());
    }
    return result;
}

QString import_summary(const DxfImport& import) {
    QString line = QStringLiteral("Imported %1 objects from DXF").arg(import.report["count"].get<long long>());
    QStringList skipped;
    // Counts of 3 for TEXT and 1 for HATCH give " (skipped: 3 TEXT, 1 HATCH)".
    for (const auto& [kind, count] : import.report["skipped"].items())
        skipped << QString::number(count.get<long long>()) + QLatin1Char(' ') + QString::fromStdString(kind);
    if (!skipped.isEmpty())
        line += QStringLiteral(" (skipped: ") + skipped.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (import.assumed_units) {
        const long long code = import.report["units"].get<long long>();
        // An unreadable unit is tested before the code, since a code of 0 alone would be reported
        // as a file that names no unit.
        if (import.units_unreadable) line += QStringLiteral("; the file's unit could not be read");
        else if (code == 0) line += QStringLiteral("; the file names no unit");
        else line += QStringLiteral("; the file's unit code %1 names no length").arg(code);
        line += *import.assumed_units == "mm" ? QStringLiteral(", so it was read in millimetres")
                                              : QStringLiteral(", so it was read in inches");
    }
    if (!import.repairs.empty()) {
        QStringList shown;
        for (std::size_t i = 0; i < import.repairs.size() && i < REPAIRS_SHOWN; ++i)
            shown << QString::fromStdString(import.repairs[i]);
        line += QStringLiteral("; the file is damaged and was repaired: ") + shown.join(QLatin1Char(' '));
        // Five repairs show the first three and then " (2 more repairs)".
        if (import.repairs.size() > REPAIRS_SHOWN)
            line += QStringLiteral(" (%1 more repairs)").arg(import.repairs.size() - REPAIRS_SHOWN);
    }
    return line;
}

}  // namespace zorncad::files
