#pragma once
// G-code read by LinuxCNC's standalone interpreter (rs274): the canonical
// moves with the torch (spindle) on and off, for tests of written files.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "base/pt.h"

namespace zorncad::test_support {

struct Interpreted {
    std::vector<base::Pt> feeds;     // pierce points and feed-move ends with the torch on, repeats dropped
    std::vector<base::Pt> traverse;  // every rapid end point
    std::vector<base::Pt> pierces;   // where the torch started
    int starts = 0;
    int stops = 0;  // of a running torch
};

// Interprets text with rs274 and checks the torch: never started twice,
// never on during a rapid, off at the end.
inline Interpreted interpret(const std::string& text) {
    const QString rs274 = QStandardPaths::findExecutable("rs274");
    if (rs274.isEmpty()) {
        ADD_FAILURE() << "rs274 not found: scripts/install-deps installs linuxcnc-uspace";
        return {};
    }
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    std::ofstream(base + "/tool.tbl") << "T1 P1 D0.06 ;\n";
    std::ofstream(base + "/in.ngc") << text;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(rs274, {"-t", "tool.tbl", "-g", "in.ngc", "out.txt"});
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString()
                               << text;
    std::ifstream out(base + "/out.txt");
    const std::regex move(R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-0-9.]+), ([-0-9.]+),)");
    Interpreted run;
    bool on = false;
    for (std::string line; std::getline(out, line);) {
        std::smatch m;
        if (line.find("START_SPINDLE") != std::string::npos) {
            EXPECT_FALSE(on) << "torch started twice: " << line;
            on = true;
            ++run.starts;
            const base::Pt at = run.traverse.empty() ? base::Pt{0, 0} : run.traverse.back();
            run.pierces.push_back(at);
            if (!run.traverse.empty()) run.feeds.push_back(at);
        } else if (line.find("STOP_SPINDLE") != std::string::npos) {
            if (on) ++run.stops;
            on = false;
        } else if (line.find("PROGRAM_END") != std::string::npos) {
            break;
        } else if (std::regex_search(line, m, move)) {
            const base::Pt pt{base::parse_float(m[2].str()), base::parse_float(m[3].str())};
            if (m[1] == "STRAIGHT_TRAVERSE") {
                EXPECT_FALSE(on) << "rapid with the torch on: " << line;
                run.traverse.push_back(pt);
            } else if (on && (run.feeds.empty() || !(run.feeds.back() == pt))) {
                run.feeds.push_back(pt);
            }
        }
    }
    EXPECT_FALSE(on) << "the torch is still on at the end";
    return run;
}

}  // namespace zorncad::test_support
