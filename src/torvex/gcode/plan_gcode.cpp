/*
 * Turns a toolpath plan into G-code text and stores it on disk. plan_to_gcode checks the options
 * and the plan first, then has the writer emit header, notes, paths and footer in that order.
 * write_gcode finishes that text before it touches the disk, so a refused plan leaves an existing
 * file alone. The text then goes into a temporary file, which takes the target's name as the last
 * step.
 */
#include "torvex/gcode/plan_gcode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include "base/errors.h"
#include "base/numbers.h"

namespace torvex::gcode {
namespace {

// An empty list passes, so a path without leads is not refused.
bool finite(const Points& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

void write_notes(GCodeWriter& w, const toolpaths::ToolpathPlan& plan) {
    const GCodeOptions& o = w.o;
    // The notes announce marking and spots ahead of the cuts, which relies on the plan's own
    // order: paths are written as they come, without sorting.
    const bool marking = std::any_of(plan.paths.begin(), plan.paths.end(), [](const auto& p) { return p.mark; });
    if (marking) {
        w.line(w.c("NOTE: this job has a MARKING pass first - " + o.mark_note + "."));
        if (o.dialect.feed == Dialect::Feed::Program) {
            // The stored inch values, as the operator sets them at the controller.
            w.line("; marking: height=" + fmt_number(o.mark_height) + " feed=" + fmt_number(o.mark_feed) +
                   " (no probe, no pierce-through)");
        }
        w.line();
    }
    const auto spots = std::count_if(plan.paths.begin(), plan.paths.end(), [](const auto& p) { return p.spot; });
    if (spots > 0) {
        const std::string method =
            !o.spot_code.empty() ? o.spot_code + " cycle - spot size = Marking time in the controller's plasma settings"
                                 : "torch on " + fmt_number(o.spot_time) + "s at pierce height";
        w.line(w.c("NOTE: " + std::to_string(spots) + " drill mark" + (spots == 1 ? "" : "s") +
                   " run before cutting - " + method + ". Drill each to the size noted."));
        w.line();
    }
}

[[noreturn]] void fail_write(const std::string& path, int err) {
    throw std::runtime_error("Could not write " + path + ": " + std::strerror(err) + ".");
}

// A new file beside path, opened for writing. It is made as any new file is
// made, so the umask and the folder's default permissions apply; a file that
// is being replaced passes its own permissions on instead. Sets temp to its name.
int create_temporary(const std::string& path, std::string& temp) {
    // The process id keeps the names of different processes apart and the atomic counter those of
    // threads within one process.
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
               std::to_string(random() % 1000000) + ".tmp";
        // O_EXCL makes the open fail if the name exists, so another file is never overwritten; the
        // loop then tries a new name, up to 100 times. Any other error returns at once with errno
        // still set for the caller.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fd;
    }
    struct stat existing {};
    // The mask drops the file type bits and keeps the permissions: 0100640 becomes 0640. The umask
    // does not apply to fchmod, so the old mode is restored exactly. A failure here is ignored and
    // the file keeps the mode it was created with.
    if (fd >= 0 && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    return fd;
}

}  // namespace

// cut_block multiplies the feed by feed_factor without a test of its own and relies on this check
// having run.
void check_plan(const toolpaths::ToolpathPlan& plan) {
    for (const auto& path : plan.paths) {
        const std::string name = "Path " + std::to_string(path.seq);
        const bool points_finite = finite(path.lead_in) && finite(path.lead_out) &&
                                   std::all_of(path.segments.begin(), path.segments.end(), finite) &&
                                   std::all_of(path.piece_leads.begin(), path.piece_leads.end(), finite);
        if (!points_finite) throw base::ValueError(name + " has a point that is not a finite number.");
        if (!(std::isfinite(path.feed_factor) && path.feed_factor > 0)) {
            throw base::ValueError(name + " has a feed factor that is not a finite positive number: " +
                                   base::py_repr(path.feed_factor) + ".");
        }
    }
}

std::string plan_to_gcode(const toolpaths::ToolpathPlan& plan, const std::optional<GCodeOptions>& options,
                          std::string_view title) {
    const GCodeOptions o = options.value_or(GCodeOptions{});
    check_options(o);
    check_plan(plan);
    // The lambda must give the same lines every time it runs, because the counting pass sizes the
    // string that the writing pass fills.
    return write_text(o, [&](GCodeWriter& w) {
        w.header(title);
        write_notes(w, plan);
        for (const auto& path : plan.paths) w.add_path(path);
        w.footer();
    });
}

std::string write_gcode(const toolpaths::ToolpathPlan& plan, const std::string& filename,
                        const std::optional<GCodeOptions>& options, std::string_view title) {
    const std::string text = plan_to_gcode(plan, options, title);
    write_text_atomically(filename, text);
    return filename;
}

void write_text_atomically(const std::string& path, std::string_view text) {
    std::string temp;
    const int fd = create_temporary(path, temp);
    if (fd < 0) fail_write(path, errno);
    const char* p = text.data();
    std::size_t left = text.size();
    int err = 0;
    while (left > 0 && err == 0) {
        // A write may take only part of the text: if 4096 of 10000 bytes go out, the loop
        // continues with the other 5904. An interrupted call (EINTR) leaves err at 0 and is
        // repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. From here on err keeps the first failure, and the descriptor is closed in
    // either case.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    // The temporary file lies in the same folder, so the rename stays within one directory and
    // swaps the file in a single step.
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        fail_write(path, err);
    }
}

}  // namespace torvex::gcode
