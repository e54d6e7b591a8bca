#pragma once
// A stand-in for a program the system starts: a shell script that records its
// working folder and then each of its arguments, one per line, in the file
// "got" beside itself, and the wait for that record.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/wait_until.h"

namespace zorncad::test_support {

// Written to a temporary name and renamed, so the record is never seen half written.
inline constexpr const char* RECORD_ARGUMENT_SCRIPT =
    "#!/bin/sh\n"
    "d=\"$(dirname \"$0\")\"\n"
    "{ pwd; printf '%s\\n' \"$@\"; } > \"$d/got.part\" && mv \"$d/got.part\" \"$d/got\"\n";

// Writes `text` to `path` (making its folders) as a file its owner may run.
inline bool write_program(const QString& path, const QByteArray& text = RECORD_ARGUMENT_SCRIPT) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The text recorded at `path`, blanks around it removed, once the started
// program has written it; empty when it never came.
inline QString file_when_written(const QString& path) {
    if (!wait_until([&] { return QFileInfo::exists(path); })) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

}  // namespace zorncad::test_support
