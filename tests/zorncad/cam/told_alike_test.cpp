// What the Cut Check lists and what the export's notes and summary say of
// the same drawing: the same part is the same number in each, and every
// RED finding is named with its place, however many there are.
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cam_fixture.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/gcode_export.h"

namespace zorncad::cam::test {
namespace {

// "(x, y)" of each "... part N ... at (x, y)" in the texts -> N.
std::map<std::string, std::string> part_at_place(const std::vector<std::string>& texts) {
    static const std::regex told(R"(part (\d+) [^(]*at (\([-\d.]+, [-\d.]+\)))");
    std::map<std::string, std::string> parts;
    for (const std::string& t : texts)
        for (auto m = std::sregex_iterator(t.begin(), t.end(), told); m != std::sregex_iterator(); ++m)
            parts[(*m)[2]] = (*m)[1];
    return parts;
}

std::vector<std::string> cut_check_texts(const document::Document& doc) {
    std::vector<std::string> texts;
    for (const CutFinding& f : cut_findings(doc.export_entities(), doc.layers, DEFAULT_THICKNESS_LABEL, 0.06).findings)
        texts.push_back(f.text);
    return texts;
}

std::vector<std::string> summary_lines(const std::vector<std::string>& notes) {
    std::vector<std::string> lines;
    for (const QString& line : saved_report(false, QStringLiteral("job.nc"), "LinuxCNC", std::nullopt, notes).notes)
        lines.push_back(line.toStdString());
    return lines;
}

class ToldAlikeTest : public CamTest {};

// Three plates, each with a slot narrower than the min hole, the middle one
// the largest and holding an island the export bridges: the bridged steel
// comes out of the overlay in another order than the drawn steel. Parts are
// numbered by place, left to right, in every output.
TEST_F(ToldAlikeTest, APartIsTheSameNumberInTheCutCheckAndTheExport) {
    std::vector<geom::EntityPtr> job = {rect_size(0, 0, 2, 2), rect_size(0.5, 0.5, 0.1, 0.5),
                                        rect_size(14, 0, 4, 4), rect_size(15, 1, 0.1, 0.5)};
    for (const geom::EntityPtr& e : plate_with_island()) job.push_back(e->transformed(geom::Affine::translate(3, 0)));
    job.push_back(rect_size(4, 2.5, 0.1, 0.5));
    draw(job);
    const std::map<std::string, std::string> want = {
        {"(0.55, 0.75)", "1"}, {"(4.05, 2.75)", "2"}, {"(15.05, 1.25)", "3"}};
    EXPECT_EQ(part_at_place(cut_check_texts(doc)), want);
    const PlanBuild build = build_plan(doc, export_request());
    ASSERT_NE(build.editor, nullptr) << "the island was not bridged";
    EXPECT_EQ(part_at_place(build.notes), want);
    EXPECT_EQ(part_at_place(summary_lines(build.notes)), want);
}

// Fifteen islands that fall out, left unbridged, on a plate wider than the
// sheet: the notes name each island at its place as the Cut Check does (not
// a dozen and a count), and the summary opens with the sheet warning, then
// every RED line, before anything else.
TEST_F(ToldAlikeTest, EveryRedFindingIsNamedInTheNotesAndTheSummary) {
    constexpr int WINDOWS = 15;
    std::vector<geom::EntityPtr> job{rect_size(0, 0, 4.0 * WINDOWS, 4)};
    for (int i = 0; i < WINDOWS; ++i) {
        job.push_back(rect_size(1 + 4.0 * i, 1, 2, 2));
        job.push_back(rect_size(1.5 + 4.0 * i, 1.5, 1, 1));
    }
    draw(job);
    std::vector<std::string> checked_red;
    for (const std::string& t : cut_check_texts(doc))
        if (t.starts_with("RED: ")) checked_red.push_back(t);
    ASSERT_EQ(checked_red.size(), std::size_t{WINDOWS});
    PlanRequest request = export_request();
    request.autobridge = false;
    const PlanBuild build = build_plan(doc, request);
    std::vector<std::string> noted_red;
    for (const std::string& note : build.notes) {
        EXPECT_FALSE(note.starts_with("... and") && note.find("ISLAND") != std::string::npos) << note;
        if (note.starts_with("RED: ")) noted_red.push_back(note);
    }
    EXPECT_EQ(noted_red, checked_red);
    const std::vector<std::string> listed = summary_lines(build.notes);
    ASSERT_GT(listed.size(), std::size_t{WINDOWS});
    EXPECT_TRUE(listed.front().starts_with("WARNING: the job does not fit the sheet")) << listed.front();
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 1, listed.begin() + 1 + WINDOWS), checked_red);
}

}  // namespace
}  // namespace zorncad::cam::test
