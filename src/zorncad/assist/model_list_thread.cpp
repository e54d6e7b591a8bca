#include "zorncad/assist/model_list_thread.h"

#include <exception>
#include <utility>

namespace zorncad::assist {

ModelListThread::ModelListThread(ArvixConfig cfg, int read_timeout_s)
    : cfg_(std::move(cfg)), read_timeout_s_(read_timeout_s) {}

ModelListThread::~ModelListThread() {
    cancel_.cancel();
    wait();
}

std::optional<ModelList> ModelListThread::result() const {
    if (!isFinished()) return std::nullopt;
    return result_;
}

void ModelListThread::run() {
    try {
        result_.ids = list_models(cfg_, read_timeout_s_, &cancel_);
    } catch (const net::HttpError& e) {
        result_.error = explain_error(e, cfg_, &cancel_);
    } catch (const std::exception&) {
        result_.error = QStringLiteral("The server's model list could not be read.");
    }
}

}  // namespace zorncad::assist
