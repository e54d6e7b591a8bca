#pragma once
// A GET with time-outs short enough for tests against the local test server.
#include <QString>
#include <chrono>

#include "net/http_client.h"

namespace net_test {

inline net::Request get(const QByteArray& url) {
    using namespace std::chrono_literals;
    net::Request rq;
    rq.url = QUrl(QString::fromUtf8(url));
    rq.connect_timeout = 2s;
    rq.read_timeout = 2s;
    return rq;
}

}  // namespace net_test
