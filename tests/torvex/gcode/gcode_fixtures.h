#pragma once
// Plans and text helpers for the G-code tests.
#include <string>
#include <vector>

#include "torvex/toolpaths/cut_path.h"

namespace torvex::test {

using toolpaths::CutPath;
using toolpaths::Points;

// The lines of a G-code text that ends with a line end.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    return lines;
}

inline CutPath cut_path(int seq, const char* role, std::vector<Points> segments, bool closed = true) {
    return CutPath{seq, seq, role, 0, "outside", std::move(segments), closed, 0.0};
}

inline CutPath mark_path(int seq, Points pts, std::string layer = "") {
    CutPath p{seq, -1, "MARK", -1, "on-line", {std::move(pts)}, false, 0.0};
    p.mark = true;
    p.mark_layer = std::move(layer);
    return p;
}

inline CutPath drill_spot(int seq, base::Pt centre, double dia = 0.0) {
    CutPath p{seq, -1, "DRILL", -1, "on-line", {{centre, centre}}, false, 0.0};
    p.spot = true;
    p.drill_dia = dia;
    return p;
}

}  // namespace torvex::test
