// Hostile input from outside, each case in a fresh copy of this program so its
// peak memory is its own:
//   native_empty_records  a 42 MB drawing file of 14 million empty entity
//                         records, opened with load_native;
//   design_empty_records  a library design of 250 MiB of such records packed
//                         into a gzip of about 250 KiB, read with unpack;
//   fetch_flood           a GET against a server on 127.0.0.1 that streams 1 GiB
//                         as fast as it can, with the default 16 MiB cap;
//   download_flood        the same as a library design download (streamed and
//                         kept, with its cap of 64 MiB).
// Reported per case: the peak resident memory (peak_MB) over the program's own
// (program_MB; for the network cases after one small exchange, so Qt's network
// thread is running), wall and processor time (user+sys) of the case, and its outcome
// (entities read, unread records, or the error).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_outside_input
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/allocator.h"
#include "net/http_client.h"
#include "support/peak_memory.h"
#include "zorncad/files/native_file.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/online/library_client.h"

namespace {

using namespace zorncad;

long long status_kb(const char* name) { return test_support::detail::status_bytes(name) / 1024; }

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The text `{"entities": [{},{},...]}` with `records` empty records.
QByteArray empty_records_text(std::size_t records) {
    QByteArray text("{\"entities\": [");
    text.reserve(static_cast<qsizetype>(records * 3 + 32));
    for (std::size_t i = 0; i < records; ++i) text += i ? ",{}" : "{}";
    text += "]}";
    return text;
}

template <class T>
std::string outcome_of(const T& result) {
    if constexpr (requires { result.unread; })
        return std::to_string(result.entities.size()) + " entities, " + std::to_string(result.unread) + " unread";
    else if constexpr (requires { result.entities; })
        return std::to_string(result.entities.size()) + " entities";
    else
        return std::to_string(result.size()) + " entities";
}

// A server on 127.0.0.1 that answers one GET with 1 GiB of bytes, sent as fast
// as the client takes them, without a length.
class FloodServer {
public:
    FloodServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FloodServer() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/flood").arg(port_)); }

private:
    void serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        char request[4096];
        std::string seen;
        while (seen.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(client, request, sizeof request, 0);
            if (got <= 0) break;
            seen.append(request, static_cast<std::size_t>(got));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        send(client, head.data(), head.size(), MSG_NOSIGNAL);
        const std::vector<char> block(1 << 20, 'x');
        for (int sent = 0; sent < 1024; ++sent)
            if (send(client, block.data(), block.size(), MSG_NOSIGNAL) < 0) break;
        close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// One small exchange first: Qt's network thread and its set-up are the
// program's, not the reply's.
void warm_up_network() {
    FloodServer server;
    net::Request rq;
    rq.url = server.url();
    rq.max_body = 1;
    try {
        net::fetch(rq);
    } catch (const net::HttpError&) {
    }
}

std::string fetch_flood() {
    FloodServer server;
    net::Request rq;
    rq.url = server.url();
    try {
        net::fetch(rq);
    } catch (const net::HttpError& e) {
        return e.what();
    }
    return "no error";
}

// A design download of the library window: streamed, kept, 64 MiB at most.
std::string download_flood() {
    FloodServer server;
    online::ServerConfig config;
    config.base = server.url().adjusted(QUrl::RemovePath).toString();
    online::Call call{"GET", QStringLiteral("/flood")};
    call.max_body = online::FILE_ANSWER_CAP;
    try {
        online::call_streamed(config, call, {});
    } catch (const online::LibraryError& e) {
        return e.what();
    }
    return "no error";
}

// Where the measured step of a case starts: the memory in use, the clocks,
// and the kernel's peak count restarted.
struct Start {
    long long program_kb = -1;
    double cpu = 0.0;
    std::chrono::steady_clock::time_point wall;
};
Start started;

void start_step() {
    const test_support::PeakMemory restart(test_support::Counting::AsTheProgramRuns);  // counts the peak from here
    started.program_kb = status_kb("VmRSS:");
    started.cpu = cpu_seconds();
    started.wall = std::chrono::steady_clock::now();
}

std::string run_case(const std::string& name, const QString& folder) {
    if (name == "native_empty_records") {
        const QString path = folder + QStringLiteral("/empty_records.zorncad");
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(empty_records_text(14'000'000)) < 0)
                return "cannot write the input";
        }
        start_step();
        return outcome_of(files::load_native(path));
    }
    if (name == "design_empty_records") {
        const QByteArray gz = online::gzip_compress(empty_records_text(250LL * 1024 * 1024 / 3));
        start_step();
        return outcome_of(online::unpack(gz, QStringLiteral("zorncad"))) + " from a gzip of " +
               std::to_string(gz.size() / 1024) + " KiB";
    }
    warm_up_network();
    start_step();
    if (name == "fetch_flood") return fetch_flood();
    if (name == "download_flood") return download_flood();
    return "unknown case";
}

// The child's side: "<program kB> <peak kB> <wall s> <cpu s> <outcome>".
int run_child(int argc, char** argv, const std::string& name) {
    base::return_big_blocks_at_once();  // as the program does first thing
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    std::string outcome;
    try {
        outcome = run_case(name, folder.path());
    } catch (const std::exception& e) {
        outcome = std::string("error: ") + e.what();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started.wall).count();
    std::printf("%lld %lld %.3f %.3f %s\n", started.program_kb, status_kb("VmHWM:"), wall,
                cpu_seconds() - started.cpu, outcome.c_str());
    return 0;
}

void measure(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--case"), QString::fromLatin1(name)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("the case's process failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < 5) {
            state.SkipWithError("the case's process gave no figures");
            return;
        }
        state.counters["program_MB"] = fields[0].toDouble() / 1e3;
        state.counters["peak_MB"] = fields[1].toDouble() / 1e3;
        state.counters["wall_ms"] = fields[2].toDouble() * 1e3;
        state.counters["cpu_ms"] = fields[3].toDouble() * 1e3;
        state.SetLabel(fields.mid(4).join(' ').toStdString());
    }
}

void BM_NativeEmptyRecords(benchmark::State& state) { measure(state, "native_empty_records"); }
BENCHMARK(BM_NativeEmptyRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DesignEmptyRecords(benchmark::State& state) { measure(state, "design_empty_records"); }
BENCHMARK(BM_DesignEmptyRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FetchFlood(benchmark::State& state) { measure(state, "fetch_flood"); }
BENCHMARK(BM_FetchFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DownloadFlood(benchmark::State& state) { measure(state, "download_flood"); }
BENCHMARK(BM_DownloadFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--case") return run_child(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
