#pragma once
// The chat server's model list fetched on a worker thread. Like the chat
// request, the thread owns what it uses (a copy of the settings) and touches
// no widget; its owner looks whether it has finished and then takes result().
// Destroying it cancels a running request and joins the thread at once.
#include <QString>
#include <QThread>
#include <optional>
#include <vector>

#include "net/http_client.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::assist {

struct ModelList {
    std::vector<QString> ids;
    QString error;  // one line for the user when the list could not be had; empty otherwise
};

class ModelListThread : public QThread {
public:
    ModelListThread(ArvixConfig cfg, int read_timeout_s);
    ~ModelListThread() override;

    void cancel() { cancel_.cancel(); }
    // After isFinished(): the list or why there is none; nothing before.
    std::optional<ModelList> result() const;

protected:
    void run() override;

private:
    const ArvixConfig cfg_;
    const int read_timeout_s_;
    net::Cancel cancel_;
    ModelList result_;  // written by run(), read after the thread ended
};

}  // namespace zorncad::assist
