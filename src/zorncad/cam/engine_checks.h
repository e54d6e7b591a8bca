#pragma once
// The self-test's look at each stage of the cutting engine and the export:
// one small job (a plate whose window holds an island that falls out unless
// bridged) goes through the whole road, and each stage's part of the result
// is checked on its own, so a failure names the stage that broke.
#include <functional>
#include <vector>

namespace zorncad::cam {

struct StageCheck {
    int subsystem;
    const char* name;
    std::function<void()> run;  // throws std::runtime_error naming what went wrong
};

const std::vector<StageCheck>& engine_stage_checks();

}  // namespace zorncad::cam
