#pragma once
// The cutting engine as the G-code export finds it. The engine is linked into
// the program, so load_engine hands it out at once; the loader is a seam a
// test can replace to see how the export behaves without an engine.
#include <functional>
#include <string>
#include <vector>

namespace zorncad::cam {

// The two-paragraph text of the error load_engine throws without an engine.
extern const char* const ENGINE_MISSING;

struct Engine {
    std::vector<std::string> controllers;  // controller profile names, in the engine's order
};

// The engine; nothing when there is none.
using EngineLoader = std::function<const Engine*()>;

// The engine, or std::runtime_error(ENGINE_MISSING).
const Engine& load_engine();

// Replaces the loader (an empty one restores the built-in engine); returns the previous one.
EngineLoader set_engine_loader(EngineLoader loader);

// The built-in engine.
const Engine& builtin_engine();

// The start-up check: the engine is found and writes a one-cut plan as
// G-code that starts and stops the torch once; std::runtime_error otherwise.
void check_engine();

// The self-test's check of the engine's lead review: it writes a request and
// reads a reply's change back; std::runtime_error otherwise.
void check_lead_review();

}  // namespace zorncad::cam
