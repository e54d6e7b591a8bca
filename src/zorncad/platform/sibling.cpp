/*
 * Finds the sibling program and starts it. sibling_candidates lists paths in order of preference,
 * default_torvane takes the first that could be started, and torvane_link_installed inspects that
 * same pick. launch takes a path from its caller and checks it again. is_script decides in all of
 * these whether a path needs an interpreter, so the choice and the start agree.
 */
#include "zorncad/platform/sibling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include "zorncad/platform/folders.h"
#include "zorncad/platform/utf8_text.h"

namespace zorncad::platform {

namespace {

// Both spellings are needed because file names on Linux are usually case-sensitive.
const QStringList EXE_NAMES = {QStringLiteral("Torvane"), QStringLiteral("torvane")};
// Where an older install keeps its start script, below a program-data folder.
const QString SCRIPT_INSTALL = QStringLiteral("Halvane/Torvane/app/run.py");
// A script install whose torvex/app.py holds this text listens on the socket.
const QByteArray LINK_MARKER = "mendrel_link";
const QString PYTHON = QStringLiteral("python3");

void add_folder(QStringList& out, const QString& folder) {
    // QDir takes an empty path as the current folder, so without this an unset variable would add
    // whatever lies in the working folder.
    if (folder.isEmpty()) return;
    for (const QString& name : EXE_NAMES) out << QDir(folder).filePath(name);
}

bool is_script(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // A name that only begins with a dot (".py") has no extension.
    return !info.completeBaseName().isEmpty() && (suffix == "py" || suffix == "pyw");
}

// The python3 of the script's own install when it has one, else the search path's.
QString interpreter_for(const QFileInfo& script) {
    const QString own = QDir(script.absolutePath()).filePath(QStringLiteral("../venv/bin/python3"));
    // For /x/app/run.py this gives /x/venv/bin/python3. cleanPath only tidies the text and leaves
    // symbolic links alone; following the link to the base interpreter would lose the packages of
    // the venv.
    if (QFileInfo(own).isFile()) return QDir::cleanPath(own);
    const QString found = QStandardPaths::findExecutable(PYTHON);
    // The bare name is kept when the search fails, so that launch has a program to name in its
    // error.
    return found.isEmpty() ? PYTHON : found;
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
    for (const QString& data : program_data_dirs()) out << QDir(data).filePath(SCRIPT_INSTALL);
    return out;
}

QString default_torvane() {
    for (const QString& c : sibling_candidates()) {
        const QFileInfo info(c);
        // A script needs no execute permission, since it is handed to python3 as an argument.
        if (info.isFile() && (is_script(c) || info.isExecutable())) return c;
    }
    return {};
}

std::optional<bool> torvane_link_installed() {
    const QString prog = default_torvane();
    if (prog.isEmpty()) return std::nullopt;
    if (!is_script(prog)) return true;
    QFile marker(QFileInfo(prog).dir().filePath(QStringLiteral("torvex/app.py")));
    if (!marker.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = marker.readAll();
    // readAll returns what it got before an error. Without this check a partial read could pass
    // for a missing marker and answer false instead of "unknown".
    if (marker.error() != QFileDevice::NoError) return std::nullopt;
    return decode_dropping_invalid(bytes).contains(QString::fromLatin1(LINK_MARKER));
}

void launch(const QString& prog, const QStringList& args) {
    const QFileInfo info(prog);
    QProcess process;
    if (is_script(prog)) {
        if (!info.isFile()) throw std::runtime_error("Not a script file: " + prog.toStdString());
        process.setProgram(interpreter_for(info));
        // The path is made absolute because the working folder changes below; a relative one would
        // then be looked up from the wrong place.
        process.setArguments(QStringList{info.absoluteFilePath()} + args);
    } else {
        if (!info.isFile() || !info.isExecutable())
            throw std::runtime_error("Not an executable program: " + prog.toStdString());
        process.setProgram(info.absoluteFilePath());
        process.setArguments(args);
    }
    process.setWorkingDirectory(info.absolutePath());
    // The child outlives the local QProcess. Success means only that the process was created, not
    // that the program or script went on to run properly.
    if (!process.startDetached())
        throw std::runtime_error(process.program().toStdString() + " could not be started: " +
                                 process.errorString().toStdString());
}

}  // namespace zorncad::platform
