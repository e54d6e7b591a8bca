/*
 * Turns an optional file into a single socket line, an open line or else a show line, and reports
 * whether it was delivered.
 */
#include "zorncad/link/single_instance.h"

#include "zorncad/link/link_lines.h"
#include "zorncad/platform/identity.h"
#include "zorncad/platform/local_socket.h"

namespace zorncad::link {

namespace {

constexpr int CONNECT_MS = 300;
constexpr int WRITE_MS = 500;

}  // namespace

bool hand_off_to_running_copy(const std::optional<QString>& file) {
    QByteArray line = show_line();
    if (file) {
        const std::optional<QByteArray> open = open_line(*file);
        // Sending the show line instead would report success while the file was lost.
        if (!open) return false;
        line = *open;
    }
    return platform::send_bytes(platform::LINK_CAD, line, CONNECT_MS, WRITE_MS);
}

}  // namespace zorncad::link
