// The process entry: the start-up lives in zorncad::window::run_program; a
// failure that escapes it is logged and shown, and the process ends with 1.
#include <exception>

#include "zorncad/window/error_log.h"
#include "zorncad/window/startup.h"

int main(int argc, char** argv) {
    try {
        return zorncad::window::run_program(argc, argv);
    } catch (const std::exception& e) {
        zorncad::window::fatal(zorncad::window::failure_report(e));
    } catch (...) {
        zorncad::window::fatal(zorncad::window::failure_report_unknown());
    }
    return 1;
}
