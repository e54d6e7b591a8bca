#include "zorncad/startup/error_log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "zorncad/dialogs/prompter.h"
#include "zorncad/window/widget_prompter.h"
#include "zorncad/platform/folders.h"

namespace zorncad::startup {

namespace {

const QString LOG_NAME = QStringLiteral("mendrel_error.log");
constexpr qsizetype FATAL_TAIL = 1500;

QString kind_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

void write_stderr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QPointer<QObject> failure_owner;
dialogs::Prompter* failure_prompter = nullptr;
bool failure_box_open = false;  // later failures while a box is open are logged only

bool gui_available() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::platformName() != QStringLiteral("offscreen") &&
           QGuiApplication::platformName() != QStringLiteral("minimal");
}

// The prompter a failure box asks through: the registered one while its owner
// lives, else plain boxes without a parent, and none when no display can show
// them (tests and the self-test run offscreen).
dialogs::Prompter* box_prompter() {
    if (failure_owner && failure_prompter != nullptr) return failure_prompter;
    if (!gui_available()) return nullptr;
    static window::WidgetPrompter plain(nullptr);
    return &plain;
}

// A modal box inside the handler that failed would run a nested event loop
// while that handler's objects may be deleted under it: the box is posted and
// opens from the event loop.
void queue_failure_box(const QString& text) {
    QObject* context = failure_owner ? failure_owner.data() : QCoreApplication::instance();
    if (context == nullptr || failure_box_open) return;
    // Open from now until the posted call is done with, whether it ran or was
    // dropped with its context.
    struct OpenBox {
        OpenBox() { failure_box_open = true; }
        ~OpenBox() { failure_box_open = false; }
    };
    const auto open = std::make_shared<OpenBox>();
    QMetaObject::invokeMethod(
        context,
        [open, text] {
            if (dialogs::Prompter* prompter = box_prompter())
                prompter->warning(QStringLiteral("Mendrel \u2014 action failed"), text);
        },
        Qt::QueuedConnection);
}

}  // namespace

void set_failure_prompter(QObject* owner, dialogs::Prompter* prompter) {
    failure_owner = owner;
    failure_prompter = prompter;
}

QStringList error_log_folders() {
    return {QDir(platform::program_data_dir()).filePath(QStringLiteral("Halvane/Torvane")),
            platform::private_user_temp_dir()};
}

QByteArray error_log_entry(const QDateTime& when, const QString& report, bool startup, const QString& executable) {
    QString text = QStringLiteral("\n===== ");
    if (startup) text += QStringLiteral("STARTUP ");
    text += when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral(" =====\n");
    if (startup) text += QStringLiteral("Executable: ") + executable + QLatin1Char('\n');
    text += report;
    if (!report.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toUtf8();
}

std::optional<QString> append_error_log(const QByteArray& entry) {
    for (const QString& folder : error_log_folders()) {
        if (!platform::make_private_dirs(folder)) continue;
        const QString path = QDir(folder).filePath(LOG_NAME);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) continue;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const bool written = f.write(entry) == entry.size();
        f.close();
        if (written && f.error() == QFileDevice::NoError) return path;
    }
    return std::nullopt;
}

QString failure_report(const std::exception& e) {
    return kind_name(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what()) + QLatin1Char('\n');
}

QString failure_report_unknown() { return QStringLiteral("unknown exception: (no message)\n"); }

QString hook_box_text(const QString& message, const std::optional<QString>& log_path) {
    QString text = message + QStringLiteral("\n\nThe program is still running.");
    if (log_path) text += QStringLiteral("\n\nDetails: ") + *log_path;
    return text;
}

QString fatal_box_text(const QString& report, const std::optional<QString>& log_path) {
    QString text = QStringLiteral("Halvane Mendrel could not start.\n\n") + report.right(FATAL_TAIL) +
                   QStringLiteral("\n\nReinstall Mendrel to repair it.");
    if (log_path) text += QStringLiteral("\n\nLog: ") + *log_path;
    return text;
}

void hook(const QString& message, const QString& report) {
    try {
        const std::optional<QString> log_path =
            append_error_log(error_log_entry(QDateTime::currentDateTime(), report, false));
        write_stderr(report);
        queue_failure_box(hook_box_text(message, log_path));
    } catch (...) {
        // Reporting failed; the program keeps running all the same.
    }
}

void fatal(const QString& report) {
    const QString exe =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QStringLiteral("mendrel");
    const std::optional<QString> log_path =
        append_error_log(error_log_entry(QDateTime::currentDateTime(), report, true, exe));
    const QString text = fatal_box_text(report, log_path);
    if (dialogs::Prompter* prompter = box_prompter()) prompter->critical(QStringLiteral("Halvane Mendrel"), text);
    else write_stderr(text + QLatin1Char('\n'));
}

}  // namespace zorncad::startup
