/*
 * Carries a start from its raw arguments to the event loop. run_program installs the entity
 * readers, branches off for the self-test, and otherwise creates the application object, offers
 * the start to a running copy and builds splash, theme and window under one try block. The
 * argument helpers split the list at its first existing path: that path is the file to open, and
 * the names before it are reported as missing. start_session applies this split once the window is
 * shown.
 */
#include "zorncad/startup/main_sequence.h"

#include <QDir>
#include <QFileInfo>
#include <QSplashScreen>
#include <QTimer>

#include "base/allocator.h"
#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/icons/icons.h"
#include "zorncad/link/link_lines.h"
#include "zorncad/link/single_instance.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/identity.h"
#include "zorncad/startup/application.h"
#include "zorncad/startup/error_log.h"
#include "zorncad/startup/selftest.h"
#include "zorncad/startup/splash.h"
#include "zorncad/startup/theme.h"
#include "zorncad/text/text_build.h"
#include "zorncad/window/main_window.h"

namespace zorncad::startup {

namespace {

QStringList arguments_of(int argc, char** argv) {
    QStringList out;
    for (int i = 0; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

// A relative name is resolved against this process's current folder, which the running copy need
// not share, so it is done before a path is handed over. In /home/u, "a/../b.dxf" becomes
// "/home/u/b.dxf".
QString absolute(const QString& arg) { return QDir::cleanPath(QFileInfo(arg).absoluteFilePath()); }

// Readers that every drawing, clipboard and undo record passes through.
void install_entity_services() {
    annotate::install_annotation_reader();
    text::install_text_builder();
}

}  // namespace

std::optional<QString> choose_file_argument(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i)
        if (!args[i].isEmpty() && QFileInfo::exists(args[i])) return absolute(args[i]);
    return std::nullopt;
}

QStringList missing_file_arguments(const QStringList& args) {
    QStringList out;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // The existing file that ends the loop is the one choose_file_argument picks, so names
        // after it are not reported. With a.dxf missing, b.dxf present and c.dxf missing, the
        // result holds a.dxf alone.
        if (!args[i].isEmpty() && QFileInfo::exists(args[i])) break;
        if (!args[i].isEmpty() && !args[i].startsWith(QLatin1Char('-'))) out << absolute(args[i]);
    }
    return out;
}

std::optional<QString> hand_off_target(const QStringList& args) {
    if (std::optional<QString> file = choose_file_argument(args)) return file;
    const QStringList missing = missing_file_arguments(args);
    if (missing.isEmpty()) return std::nullopt;
    return missing.first();
}

void open_start_files(window::MainWindow& main_window, const QStringList& args) {
    for (const QString& path : missing_file_arguments(args))
        if (const std::optional<QString> line = link::refuse_to_open(path)) main_window.log(*line);
    if (const std::optional<QString> file = choose_file_argument(args)) main_window.file_open(*file);
}

void start_session(window::MainWindow& main_window, const QStringList& args) {
    main_window.files->offer_autosave();
    // A file named on the command line would cancel the read of the autosave.
    main_window.files->reading.wait();
    open_start_files(main_window, args);
}

bool selftest_requested(const QStringList& args) { return args.size() >= 3 && args[1] == QStringLiteral("--selftest"); }

int run_program(int& argc, char** argv) {
    base::return_big_blocks_at_once();
    const QStringList args = arguments_of(argc, argv);
    install_entity_services();
    // The self-test has to run before an application object exists here, because it makes its own
    // on the platform it needs.
    if (selftest_requested(args)) return selftest(args[2], platform::program_dir());

    // Qt needs this attribute before the application object is built, so the order of these two
    // lines matters.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QCoreApplication::setApplicationName(platform::APP_NAME);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvane"));
    QGuiApplication::setDesktopFileName(platform::LINK_CAD);

    // Qt has taken its own options out of the argument list by now.
    const QStringList start_args = QCoreApplication::arguments();
    if (link::hand_off_to_running_copy(hand_off_target(start_args))) return 0;

    // Start-up failures are reported while the application object can still show a box.
    std::unique_ptr<QSplashScreen> splash;
    // Declared after the application and the splash, so the window is destroyed before both;
    // declared outside the try block so that it lives through exec().
    std::unique_ptr<window::MainWindow> main_window;
    try {
        splash = show_splash();
        QApplication::setWindowIcon(icons::app_icon());
        apply_theme(app);
        main_window = std::make_unique<window::MainWindow>();
        // Failures of commands and slots are shown through the window's prompter from now on.
        set_failure_prompter(main_window.get(), &main_window->prompter);
        main_window->show();
        if (splash) splash->finish(main_window.get());
        start_session(*main_window, start_args);
        // The daily update check, once the window has settled.
        QTimer::singleShot(8000, main_window.get(), [w = main_window.get()] { w->updates->auto_update_check(); });
    } catch (const std::exception& e) {
        // The splash stays on top of other windows and would cover the error box.
        if (splash) splash->close();
        fatal(failure_report(e));
        return 1;
    }
    return QApplication::exec();
}

}  // namespace zorncad::startup
