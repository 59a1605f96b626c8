// The game as a player runs it: the window at 540x960 on the English main
// menu, with a fresh data folder. Read from the process: the first frame's
// time after start (the game logs it; the second of two starts, on a warm
// cache), the share of one core it costs while nothing moves (the menu after
// it has settled), its threads and its resident memory. Each figure is shown
// beside its goal and the figure measured before the idle, renderer, thread
// and memory work (same machine, "before"). Needs a display: `make bench`
// runs the benchmarks under a virtual one when there is none.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlBackend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Figures {
    double firstFrame = -1.0;  // seconds after start
    double idleCore = -1.0;    // share of one core
    int threads = 0;
    double residentMb = 0.0;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// User and system time of the process, in clock ticks.
long long CpuTicks(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

double ResidentMb(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

int Threads(pid_t pid) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

// The seconds of the log's "first frame shown after N s" line, or -1.
double FirstFrame(const std::string& log) {
    const std::string key = "first frame shown ";
    std::size_t at = log.find(key);
    if (at == std::string::npos) return -1.0;
    return std::atof(log.c_str() + at + key.size());
}

// Starts the game, waits for its first frame, lets the menu settle and reads
// the figures; `measure` false only warms the caches.
bool RunGame(const fs::path& dir, bool measure, Figures& out) {
    const fs::path log = dir / "game.log";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QM_DATA_DIR=" + (dir / "data").string());
    env.push_back("QM_WINDOW=540x960");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("LANG=en_US.UTF-8");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::string binary = QM_GAME_BINARY;
    char* argv[] = {binary.data(), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, binary.c_str(), &files, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!started) return false;
    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (FirstFrame(ReadFile(log)) < 0.0 && steady_clock::now() - start < seconds(30))
        std::this_thread::sleep_for(milliseconds(50));
    out.firstFrame = FirstFrame(ReadFile(log));
    if (measure && out.firstFrame >= 0.0) {
        std::this_thread::sleep_for(seconds(8));  // the splash, then the menu settles
        const long long before = CpuTicks(pid);
        const auto t0 = steady_clock::now();
        std::this_thread::sleep_for(seconds(5));
        const long long after = CpuTicks(pid);
        const double span = duration<double>(steady_clock::now() - t0).count();
        out.idleCore = static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / span;
        out.threads = Threads(pid);
        out.residentMb = ResidentMb(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return out.firstFrame >= 0.0;
}

void BM_GameProcess(benchmark::State& state) {
    if (!platform::SdlBackend::DisplayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "qm-process-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    Figures figures;
    for (auto _ : state) {
        Figures warm;
        if (!RunGame(dir, false, warm) || !RunGame(dir, true, figures)) {
            state.SkipWithError("the game showed no first frame (see its log)");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["first_frame_s"] = figures.firstFrame;
    state.counters["first_frame_goal"] = 0.4;
    state.counters["first_frame_before"] = 0.7;
    state.counters["idle_core"] = figures.idleCore;
    state.counters["idle_core_goal"] = 0.03;
    state.counters["idle_core_before"] = 0.91;
    state.counters["threads"] = figures.threads;
    state.counters["threads_before"] = 34;
    state.counters["resident_mb"] = figures.residentMb;
    state.counters["resident_mb_goal"] = 100;
    state.counters["resident_mb_before"] = 158;
}
BENCHMARK(BM_GameProcess)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
