#pragma once
// A stand-in for a program the system starts: a shell script that records its
// first argument in the file "got" beside itself, and the wait for that record.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/wait_until.h"

namespace zorncad::test_support {

// Written to a temporary name and renamed, so the record is never seen half written.
inline constexpr const char* RECORD_ARGUMENT_SCRIPT =
    "#!/bin/sh\n"
    "echo \"$1\" > \"$(dirname \"$0\")/got.part\" && mv \"$(dirname \"$0\")/got.part\" \"$(dirname \"$0\")/got\"\n";

// The text recorded at `path`, blanks around it removed, once the started
// program has written it; empty when it never came.
inline QString file_when_written(const QString& path) {
    if (!wait_until([&] { return QFileInfo::exists(path); })) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

}  // namespace zorncad::test_support
