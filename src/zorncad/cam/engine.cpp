/*
 * Hands out the cutting engine through a replaceable loader and tries the G-code writer and lead
 * review on tiny inputs. load_engine() asks the loader at each call, so a newly set one counts
 * from the next call.
 */
#include "zorncad/cam/engine.h"

#include <stdexcept>
#include <utility>

#include "torvex/gcode/options.h"
#include "torvex/gcode/plan_gcode.h"
#include "torvex/leads/lead_review.h"

namespace zorncad::cam {

const char* const ENGINE_MISSING =
    "Torvane's cutting engine was not found.\n\nG-code export needs Halvane Torvane installed (the suite installs "
    "both).";

namespace {

EngineLoader& loader() {
    static EngineLoader current;
    return current;
}

}  // namespace

const Engine& builtin_engine() {
    static const Engine engine = [] {
        Engine e;
        for (const torvex::gcode::Profile& p : torvex::gcode::PROFILES()) e.controllers.emplace_back(p.name);
        return e;
    }();
    return engine;
}

const Engine& load_engine() {
    // An empty loader means the built-in engine; a loader that returns null reports the engine
    // missing.
    const Engine* engine = loader() ? loader()() : &builtin_engine();
    if (engine == nullptr) throw std::runtime_error(ENGINE_MISSING);
    return *engine;
}

void check_engine() {
    load_engine();
    torvex::toolpaths::ToolpathPlan plan{{}, 0.06};
    // A closed square: the fifth point repeats the first.
    plan.paths.push_back({1, 0, "OUTSIDE", 0, "outside", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}, true, 4.0});
    const std::string text = torvex::gcode::plan_to_gcode(plan);
    // M3 starts the torch and M5 stops it, so a cut needs both.
    if (text.find("M3") == std::string::npos || text.find("M5") == std::string::npos)
        throw std::runtime_error("the G-code writer made no cut");
}

void check_lead_review() {
    if (torvex::leads::arvix_prompt({}, 0.25).find("0.2500 in plate") == std::string::npos)
        throw std::runtime_error("the lead review wrote no request");
    const auto review = torvex::leads::parse_arvix(
        R"([{"id": 1, "mode": "straight", "lead_in": 0.12, "lead_out": 0.04}])", {1}, {{1, false}});
    // The reply changes id 1, which is among the ids passed, so one override must result.
    if (review.overrides.size() != 1) throw std::runtime_error("the lead review read no change");
}

// Returns the previous loader, so a caller can put it back.
EngineLoader set_engine_loader(EngineLoader next) { return std::exchange(loader(), std::move(next)); }

}  // namespace zorncad::cam
