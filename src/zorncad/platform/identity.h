#pragma once
// The program's identity: shown in titles, the splash and the about box, and
// the names of the local sockets of this program and its sibling.
#include <QString>

namespace zorncad::platform {

inline const QString APP_NAME = QStringLiteral("Halvane Mendrel");
inline const QString APP_VERSION = QStringLiteral("14.9.0");
// Local-socket names; platform::socket_name turns them into per-user paths.
inline const QString LINK_CAD = QStringLiteral("Halvane.Mendrel");
inline const QString LINK_CAM = QStringLiteral("Halvane.Torvane");

}  // namespace zorncad::platform
