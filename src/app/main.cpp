// The process entry: the start-up lives in zorncad::startup::run_program; a
// failure that escapes it is logged and shown, and the process ends with 1.
#include <exception>

#include "zorncad/startup/error_log.h"
#include "zorncad/startup/main_sequence.h"

int main(int argc, char** argv) {
    try {
        return zorncad::startup::run_program(argc, argv);
    } catch (const std::exception& e) {
        zorncad::startup::fatal(zorncad::startup::failure_report(e));
    } catch (...) {
        zorncad::startup::fatal(zorncad::startup::failure_report_unknown());
    }
    return 1;
}
