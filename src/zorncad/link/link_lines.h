#pragma once
// The line protocol of the local socket: "OPEN <path>" or "SHOW", UTF-8,
// one line per line feed. A reader keeps the bytes of one connection until a
// line is complete, so a line split over several deliveries is read whole;
// a line longer than LINK_LINE_LIMIT is dropped up to its line feed.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zorncad::link {

inline constexpr qsizetype LINK_LINE_LIMIT = 64 * 1024;  // bytes, line feed excluded

struct LinkCommand {
    enum class Kind { Open, Show };
    Kind kind;
    QString path;  // Open only: blanks and surrounding double quotes removed
    friend bool operator==(const LinkCommand&, const LinkCommand&) = default;
};

// One line (without its line feed) as a command; nothing when it is neither
// an open line nor a show line. Keywords match in any letter case.
std::optional<LinkCommand> parse_link_line(const QString& line);

class LinkLineReader {
public:
    // Appends a delivery and returns the commands of the lines it completed.
    std::vector<LinkCommand> feed(const QByteArray& bytes);

private:
    QByteArray pending_;
    bool skipping_ = false;  // inside an over-long line, until its line feed
};

// The open line for `absolute_path`, or nothing when the path holds a line
// boundary of any kind (it could not be read back as one line).
std::optional<QByteArray> open_line(const QString& absolute_path);
QByteArray show_line();

// Nothing for an absolute path naming an existing regular file whose extension
// is one the program opens (.zorncad, .dxf, .svg, any letter case); otherwise
// the history line that says why it is not opened.
std::optional<QString> refuse_to_open(const QString& path);

}  // namespace zorncad::link
