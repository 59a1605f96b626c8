// The screen gallery: boots the real game headless at each window size, takes
// every shot of the table and writes <out>/<size>/<shot>.png, a contact sheet
// and the layout findings of each size (findings.txt).
//
//   qm_gallery [--size WxH | --size WxH-to-WxH]... [--shot NAME]... [--language NAME | all]...
//              [--out DIR] [--jobs N] [--list] [--verbose]
//
// Without --size every standard size is taken. With --language the pictures go
// to <out>/<language>/<size>/ and take the game's shots (not the framework's
// samples) unless --shot names others; "all" takes every language of the text table.
// Sizes (and languages) run in parallel processes with --jobs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tools/gallery/GalleryDriver.h"
#include "tools/gallery/GalleryShots.h"
#include "tools/gallery/TextChecks.h"

namespace {

struct Options {
    std::vector<gallery::WindowSize> sizes;
    std::vector<std::string> shots;
    std::vector<std::string> languages;
    std::string out = "build/gallery";
    int jobs = 1;
    bool isList = false;
    bool isVerbose = false;
};

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--size WxH | --size WxH-to-WxH]... [--shot NAME]... [--language NAME | all]...\n"
                 "          [--out DIR] [--jobs N] [--list] [--verbose]\n",
                 program);
    return 2;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--list") {
            o.isList = true;
        } else if (arg == "--verbose") {
            o.isVerbose = true;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            auto size = gallery::ParseWindowSize(v);
            if (!size) {
                std::fprintf(stderr, "not a window size: %s (WxH or WxH-to-WxH)\n", v.c_str());
                return false;
            }
            o.sizes.push_back(*size);
        } else if (arg == "--shot") {
            if (!value(v)) return false;
            if (gallery::ShotTable::Instance().Find(v) == nullptr) {
                std::fprintf(stderr, "no shot named %s (--list names them)\n", v.c_str());
                return false;
            }
            o.shots.push_back(v);
        } else if (arg == "--language") {
            if (!value(v)) return false;
            if (v == "all") {
                for (const auto& language : gallery::TableLanguages()) o.languages.push_back(language);
            } else {
                o.languages.push_back(v);
            }
        } else if (arg == "--out") {
            if (!value(o.out)) return false;
        } else if (arg == "--jobs") {
            if (!value(v)) return false;
            o.jobs = std::max(1, std::atoi(v.c_str()));
        } else {
            return false;
        }
    }
    if (o.sizes.empty()) o.sizes = gallery::StandardSizes();
    if (o.languages.empty()) o.languages.emplace_back();
    return true;
}

// The game's warnings and errors of a run go to <folder>/log.txt (errors are
// findings too); --verbose keeps them, and the game's other lines, on the
// terminal.
class LogToFile {
public:
    LogToFile(const std::string& path, bool isVerbose) {
        platform::Log::SetTerminalLevel(isVerbose ? platform::LogLevel::Info : platform::LogLevel::Warning);
        if (isVerbose) return;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(fd, 2);
        close(fd);
    }
    ~LogToFile() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    LogToFile(const LogToFile&) = delete;
    LogToFile& operator=(const LogToFile&) = delete;

private:
    int saved_ = -1;
};

// Takes every shot at one size in one language (empty: the game's own
// choice) and writes its folder; the number of findings.
int RunSize(const Options& o, const gallery::WindowSize& size, const std::string& language) {
    const std::string folder = o.out + (language.empty() ? "" : "/" + language) + "/" + size.Name();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    gallery::GalleryRun run;
    {
        LogToFile log(folder + "/log.txt", o.isVerbose);
        gallery::DriverOptions driver;
        driver.size = size;
        driver.language = language;
        // A run in a language takes what a player reads: the game's shots.
        driver.only = o.shots.empty() && !language.empty() ? gallery::GameShotNames() : o.shots;
        run = gallery::RunShots(driver);
    }
    std::string title = "Quillmere at " + size.Name();
    if (!language.empty()) title += " in " + language;
    if (!gallery::WritePictures(run, folder, title)) return -1;
    int missing = 0;
    for (const auto& r : run.shots) missing += r.isReached ? 0 : 1;
    const int count = static_cast<int>(run.AllFindings().size());
    std::printf("%s: %zu shots, %d not reached, %d findings -> %s/findings.txt\n", size.Name().c_str(),
                run.shots.size(), missing, count, folder.c_str());
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return Usage(argv[0]);
    if (o.isList) {
        for (const auto& shot : gallery::ShotTable::Instance().All())
            std::printf("%-32s %s\n", shot.name.c_str(), shot.caption.c_str());
        return 0;
    }
    // One process per size: the game's singletons are process-wide.
    int running = 0, failed = 0;
    auto reap = [&] {
        int status = 0;
        if (wait(&status) > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
    };
    for (const auto& language : o.languages)
        for (const auto& size : o.sizes) {
            if (o.jobs <= 1) {
                if (RunSize(o, size, language) < 0) ++failed;
                continue;
            }
            while (running >= o.jobs) reap();
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                const int rc = RunSize(o, size, language) < 0 ? 1 : 0;
                std::fflush(stdout);
                _exit(rc);
            }
            if (pid < 0) {
                if (RunSize(o, size, language) < 0) ++failed;
                continue;
            }
            ++running;
        }
    while (running > 0) reap();
    return failed == 0 ? 0 : 1;
}
