#pragma once
// Which autosave file belongs to which session. The folder "Mendrel Autosave"
// holds "autosave.zorncad" and, while that name holds work another session has
// not dealt with, "autosave-2.zorncad", "autosave-3.zorncad", ... Every
// running session holds a lock beside each file it answers for
// ("<file>.lock", released when the process ends, however it ends), so a file
// whose lock nobody holds is the work of a session that did not close
// normally. A session writes only to a name whose file did not exist when it
// claimed it, or to the left-over file whose work it opened: it never
// overwrites work it has not offered back to the user.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace zorncad::commands {

class AutosaveFiles {
public:
    // `folder` gives the autosave folder; it is asked once, when a file is first needed.
    explicit AutosaveFiles(std::function<QString()> folder);
    ~AutosaveFiles();
    AutosaveFiles(const AutosaveFiles&) = delete;
    AutosaveFiles& operator=(const AutosaveFiles&) = delete;

    // The newest autosave that no running session answers for, now held by
    // this session until it ends; nothing when there is none.
    std::optional<QString> claim_left_over();
    // This session opened the left-over `path`: its own autosaves go there from now on.
    void take_over(const QString& path);
    // The file this session's autosaves go to, claimed (and the folder made)
    // on the first call. std::runtime_error when no name can be claimed.
    QString target();
    // The drawing was saved: this session's autosave holds nothing unsaved and is removed.
    void drop_own();
    // A clean exit: removes this session's autosave and the left-over files it
    // offered, and lets go of every lock.
    void end_session();

private:
    struct Held;
    QString folder();

    std::function<QString()> folder_of_;
    std::optional<QString> folder_;
    std::unique_ptr<Held> own_;
    std::vector<std::unique_ptr<Held>> offered_;
};

}  // namespace zorncad::commands
