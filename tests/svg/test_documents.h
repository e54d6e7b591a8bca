#pragma once
// SVG text for the reader's tests.
#include <string>

namespace svg::testing {

// `body` inside an <svg> root with the SVG and XLink namespaces and `root_attrs`.
inline std::string wrap(const std::string& body, const std::string& root_attrs = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + root_attrs +
           ">" + body + "</svg>";
}

// Groups that each draw a path and use the next group, `levels` deep (the last target
// missing), in <defs>, followed by `uses`.
inline std::string use_chain(int levels, const std::string& uses) {
    std::string body = "<defs>";
    for (int level = 0; level < levels; ++level)
        body += "<g id=\"g" + std::to_string(level) + "\"><path d=\"M0 0h1\"/><use href=\"#g" +
                std::to_string(level + 1) + "\"/></g>";
    return body + "</defs>" + uses;
}

}  // namespace svg::testing
