#include "zorncad/platform/sibling.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include "zorncad/platform/folders.h"

namespace zorncad::platform {

namespace {

const QStringList EXE_NAMES = {QStringLiteral("Torvane"), QStringLiteral("torvane")};

void add_folder(QStringList& out, const QString& folder) {
    if (folder.isEmpty()) return;
    for (const QString& name : EXE_NAMES) out << QDir(folder).filePath(name);
}

}  // namespace

QStringList sibling_candidates() {
    QStringList out;
    add_folder(out, qEnvironmentVariable("ZORN_MENDREL_EXE").trimmed());
    add_folder(out, program_dir());
    for (const char* var : {"ProgramW6432", "ProgramFiles"}) {
        const QString root = qEnvironmentVariable(var).trimmed();
        if (!root.isEmpty()) add_folder(out, QDir(root).filePath(QStringLiteral("Halvane/Torvane")));
    }
    for (const QString& name : EXE_NAMES) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) out << found;
    }
    return out;
}

QString default_torvane() {
    for (const QString& c : sibling_candidates()) {
        const QFileInfo info(c);
        if (info.isFile() && info.isExecutable()) return c;
    }
    return {};
}

std::optional<bool> torvane_link_installed() {
    if (default_torvane().isEmpty()) return std::nullopt;
    return true;
}

void launch(const QString& prog, const QStringList& args) {
    const QFileInfo info(prog);
    if (!info.isFile() || !info.isExecutable())
        throw std::runtime_error("Not an executable program: " + prog.toStdString());
    if (!QProcess::startDetached(info.absoluteFilePath(), args, info.absolutePath()))
        throw std::runtime_error("The program could not be started: " + prog.toStdString());
}

}  // namespace zorncad::platform
