/*
 * Tests the installation from inside the program and turns the outcome into report lines and an
 * exit code. run_selftest first goes through the component table, where a failure is noted and the
 * next row still runs, then through the program checks, which stop at the first failure. In both
 * loops a check fails by throwing, which becomes a FAIL line and a false `passed`. The subsystem
 * checks run inside the last program check, while its window is alive, and clear the same `passed`
 * directly.
 */
#include "zorncad/startup/selftest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QSslSocket>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "dxf/document.h"
#include "dxf/writer.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "svg/document.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/ui/lead_editor_check.h"
#include "zorncad/files/save_file.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/platform/identity.h"
#include "zorncad/startup/error_log.h"
#include "zorncad/startup/selftest_subsystems.h"
#include "zorncad/window/action_table.h"
#include "zorncad/window/main_window.h"

namespace zorncad::startup {

namespace {

// One row of the component table. Label and identifier only shape the report, as in "ok    DXF
// (dxf)"; returning from load counts as success.
struct Component {
    QString label;
    QString identifier;
    std::function<void()> load;  // throws when the component is missing or cannot start
};

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// An application object of the self-test's own while it needs one; nothing
// when the program already has one.
template <class App>
std::unique_ptr<App> own_application() {
    // Qt allows one application object at a time, so an existing one is used and the caller gets
    // null.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    // Qt keeps a reference to argc and the argv pointers for as long as the application object
    // lives, so these must outlast this call.
    static int argc = 1;
    static char name[] = "Mendrel";
    static char* argv[] = {name, nullptr};
    return std::make_unique<App>(argc, argv);
}

// Qt's TLS backends are plugins that hang on the application object, which the
// self-test has not made yet when it asks.
bool tls_available() {
    // Held in a named variable so that it lives through the query, and gone on return so that
    // check_main_window can later create a QApplication in its place.
    const std::unique_ptr<QCoreApplication> own = own_application<QCoreApplication>();
    return QSslSocket::supportsSsl();
}

const std::vector<Component>& components() {
    // Built on the first call and kept. Where a load compares, the answer is known beforehand: the
    // boxes 0 to 2 and 1 to 3 overlap between 1 and 2, and a 4 x 4 matrix has 16 elements.
    static const std::vector<Component> table = {
        {"Qt", "QtWidgets", [] { require(QString::fromLatin1(qVersion()).startsWith('6'), "Qt 6 is not loaded"); }},
        {"Qt network", "QtNetwork", [] { QLocalServer probe; }},
        {"DXF", "dxf",
         [] { require(!dxf::write_text(dxf::Document::new_document()).empty(), "the DXF writer wrote nothing"); }},
        {"geometry", "geos",
         [] { require(geos::intersects(geos::box(0, 0, 2, 2), geos::box(1, 1, 3, 3)), "GEOS gave a wrong answer"); }},
        {"arrays", "opencv_core",
         [] { require(cv::Mat(4, 4, CV_8UC1, cv::Scalar(0)).total() == 16, "cv::Mat failed"); }},
        {"image trace", "opencv_imgproc",
         [] {
             // Each pixel is 200, above the threshold of 128, so the binary picture holds 255
             // throughout.
             cv::Mat grey(4, 4, CV_8UC1, cv::Scalar(200)), bw;
             cv::threshold(grey, bw, 128, 255, cv::THRESH_BINARY);
             require(bw.at<unsigned char>(0, 0) == 255, "threshold failed");
         }},
        {"SVG import", "svg",
         [] { svg::parse_bytes(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)"); }},
        // Updates and the design library speak https only.
        {"web", "net", [] { require(tls_available(), "no TLS backend for https"); }},
        {"CAD", "zorncad.mainwindow",
         [] { require(window::action_table().size() == 136, "the action table is incomplete"); }},
        {"online library", "zorncad.online_lib",
         [] { require(online::gzip_decompress(online::gzip_compress("design")) == "design", "gzip round trip"); }},
        {"cutting engine", "torvex.gcode", [] { cam::load_engine(); }},
        {"lead AI", "torvex.lead_ai", [] { cam::check_lead_review(); }},
        {"lead editor", "torvex.lead_edit_ui", [] { cam::ui::check_lead_editor(); }},
    };
    return table;
}

const QStringList DATA_FILES = {QStringLiteral("assets/mendrel.png"), QStringLiteral("assets/mendrel.ico")};

void check_dxf_write() {
    dxf::Document doc = dxf::Document::new_document();
    doc.add_circle({0.0, 0.0, 0.0}, 1.0);
}

void check_data_files(const QString& program_dir) {
    // The first missing file throws, so the report names that one even when both are gone.
    for (const QString& rel : DATA_FILES)
        if (!QFileInfo::exists(QDir(program_dir).filePath(rel)))
            throw std::runtime_error("file not found: " + rel.toStdString());
}

// True when a platform plugin whose file name holds `name` is where Qt looks.
bool platform_plugin_present(const QString& name, const QString& program_dir) {
    QStringList dirs = {QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"),
                        program_dir + QStringLiteral("/platforms")};
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    // This variable names the folder of platform plugins itself, so no "/platforms" is added.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        dirs << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    // The stars allow for a library prefix and suffix: "qoffscreen" matches libqoffscreen.so as
    // well as qoffscreen.dll. A folder that does not exist lists nothing and is passed over.
    for (const QString& dir : dirs)
        if (!QDir(dir).entryList({QStringLiteral("*") + name + QStringLiteral("*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Builds the main window; `with_window` then runs on it (the subsystem checks).
void check_main_window(const QString& program_dir, const std::function<void(window::MainWindow&)>& with_window) {
    // Declared outside the branch so that it outlives the window built below.
    std::unique_ptr<QApplication> own;
    if (QCoreApplication::instance() == nullptr) {
        // The window is built and never shown: the off-screen platform needs no
        // display, and Qt ends the process outright when a platform fails to start.
        require(platform_plugin_present(QStringLiteral("qoffscreen"), program_dir),
                "the Qt platform plugin 'offscreen' is missing");
        // Qt picks its platform while the QApplication is built, so the variable is set before
        // that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        own = own_application<QApplication>();
    }
    // A plain QCoreApplication would also be found as the instance, but building a widget under it
    // ends the process; the cast turns that case into a reported failure.
    require(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr,
            "the application object has no widgets");
    {
        window::MainWindow w;
        with_window(w);
        w.close();
    }
}

}  // namespace

SelftestResult run_selftest(const QString& program_dir) {
    SelftestResult r;
    for (const Component& c : components()) {
        try {
            c.load();
            r.lines << QStringLiteral("ok    ") + c.label + QStringLiteral(" (") + c.identifier + QStringLiteral(")");
        } catch (const std::exception& e) {
            r.passed = false;
            r.lines << QStringLiteral("FAIL  ") + c.label + QStringLiteral(" (") + c.identifier +
                           QStringLiteral("): ") + failure_report(e).trimmed();
        }
    }
    // Each program check needs the ones before it: the first failure ends them,
    // and the subsystem rows, which run on the built window, follow them.
    QStringList subsystem_lines;
    const std::vector<std::pair<QString, std::function<void()>>> checks = {
        {"ok    G-code engine loads", [] { cam::load_engine(); }},
        {"ok    DXF write", check_dxf_write},
        {"ok    data files", [&] { check_data_files(program_dir); }},
        {"ok    main window builds (Mendrel " + platform::APP_VERSION + ")",
         [&] {
             // A failed subsystem clears r.passed without throwing, so the window row can read ok
             // while the result line reads FAILED.
             check_main_window(program_dir,
                               [&](window::MainWindow& w) { subsystem_lines = run_subsystem_checks(w, r.passed); });
         }},
    };
    for (const auto& [ok_line, run] : checks) {
        try {
            run();
            r.lines << ok_line;
        } catch (const std::exception& e) {
            r.passed = false;
            r.lines << QStringLiteral("FAIL  ") + failure_report(e);
            break;
        }
    }
    // Empty when an earlier check failed before the window was built.
    r.lines << subsystem_lines;
    r.lines << (r.passed ? QStringLiteral("RESULT: OK") : QStringLiteral("RESULT: FAILED"));
    return r;
}

int selftest(const QString& out_path, const QString& program_dir) {
    const SelftestResult r = run_selftest(program_dir);
    const QByteArray text = (r.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // The view points into `text`, which has to stay alive until the write returns.
    files::save_file_atomically(out_path, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    return r.passed ? 0 : 1;
}

}  // namespace zorncad::startup
