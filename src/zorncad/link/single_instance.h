#pragma once
// One running copy per user: a later start hands its file to the copy already
// running (received by HandOffServer) instead of opening a second window.
#include <QString>
#include <optional>

namespace zorncad::link {

// Hands the file (or a show request) to a running copy. True only when a
// copy answered and the whole line went out; a path holding a line break is
// never sent.
bool hand_off_to_running_copy(const std::optional<QString>& file);

}  // namespace zorncad::link
