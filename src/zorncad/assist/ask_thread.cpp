/*
 * Runs ask_arvix on a worker thread and hands out its result only once the thread has finished.
 */
#include "zorncad/assist/ask_thread.h"

#include <exception>

namespace zorncad::assist {

AskThread::AskThread(std::string summary_text, QString note, ArvixConfig cfg, int timeout_s)
    : summary_text_(std::move(summary_text)), note_(std::move(note)), cfg_(std::move(cfg)), timeout_s_(timeout_s) {}

AskThread::~AskThread() {
    // Cancel comes before wait(), which would otherwise block until the request ended by itself.
    cancel_.cancel();
    wait();
}

std::optional<AskResult> AskThread::result() const {
    if (!isFinished()) return std::nullopt;
    return result_;
}

void AskThread::run() {
    try {
        result_ = ask_arvix(summary_text_, note_, cfg_, timeout_s_, &cancel_);
    } catch (const std::exception&) {
        // no usable answer: the owner reports "No answer."
    }
}

}  // namespace zorncad::assist
