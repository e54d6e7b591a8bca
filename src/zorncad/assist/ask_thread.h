#pragma once
// The chat request on a worker thread. The thread owns everything it uses (a
// copy of the text, the note and the settings) and touches no widget and no
// drawing; its owner looks whether it has finished and then takes result().
// Destroying it cancels a running request and joins the thread, which takes
// at most a few tens of milliseconds.
#include <QString>
#include <QThread>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::assist {

class AskThread : public QThread {
public:
    AskThread(std::string summary_text, QString note, ArvixConfig cfg, int timeout_s = ARVIX_READ_TIMEOUT_S);
    ~AskThread() override;

    // Ends a running request soon; its result is then a "cancelled" error.
    void cancel() { cancel_.cancel(); }
    // After isFinished(): the answer, or nothing when the request ended
    // without one (the server's "content" was not text, or an unexpected
    // failure).
    std::optional<AskResult> result() const;

protected:
    void run() override;

private:
    const std::string summary_text_;
    const QString note_;
    const ArvixConfig cfg_;
    const int timeout_s_;
    net::Cancel cancel_;
    std::optional<AskResult> result_;  // written once by run(), read after the thread ended
};

}  // namespace zorncad::assist
