// Whole processes, the way a user exports: `nuppeliko-render -o FILE` on the bundled production
// against ffmpeg alone encoding the same raw frames and soundtrack with the same options (read
// from files that were captured from the renderer once, before the timing), in MP4 and WebM at
// 640 × 480 and 1280 × 1024; the renderer's peak resident memory; and PNG frames against the
// same frames discarded. Target: an export takes at most 1.05 × what ffmpeg alone takes, and
// PNG frames come at 0.7 × the rate of discarding them.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_export
//
// The raw frames lie in the temporary folder while the program runs (1.1 GB at 640 × 480,
// 4.7 GB at 1280 × 1024), so that ffmpeg alone reads them from the page cache.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/video_encoder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kProduction = NUPPELIKO_SOURCE_DIR "/production";
constexpr long kFrames = 901;  // the bundled production: 30 s at 30 frames per second

struct Size {
    int width, height;
};

fs::path workFolder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("nuppeliko-bench-export-" + std::to_string(getpid()));
    return folder;
}

// Runs argv with `environment` added to ours, its output to /dev/null (and its errors, when
// `silent`); the exit status (-1 when it could not run) and the peak resident memory of that
// process alone, in bytes.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
        double* peakBytes = nullptr, bool silent = false) {
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& added : environment) {
            replaced = replaced ||
                       entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (silent) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    // Its own high-water mark, read while it runs (rusage would give its largest child's,
    // ffmpeg's, when that is larger; a finished process has none). Growth in its last 20 ms
    // would be missed.
    if (peakBytes) {
        *peakBytes = -1;
    }
    while (peakBytes) {
        siginfo_t info{};
        const int waited =
            waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited < 0 && errno != EINTR) {
            break;
        }
        if (waited == 0 && info.si_pid == pid) {
            break;  // ended
        }
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 6, "VmHWM:") == 0) {
                *peakBytes = std::max(*peakBytes, std::atof(line.c_str() + 6) * 1024.0);
            }
        }
        usleep(20000);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string sizeText(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// What the renderer feeds ffmpeg at `size`, captured by a stand-in ffmpeg once per size: the
// raw frames and the soundtrack. Empty names when the capture failed.
struct Captured {
    std::string frames, sound;
};

const Captured& capture(Size size) {
    static std::map<std::string, Captured> done;
    const std::string key = sizeText(size);
    if (auto found = done.find(key); found != done.end()) {
        return found->second;
    }
    const fs::path folder = workFolder() / key;
    fs::create_directories(folder / "bin");
    const fs::path standIn = folder / "bin/ffmpeg";
    std::ofstream(standIn) << "#!/bin/sh\ncat <&3 > '" << (folder / "sound.raw").string()
                           << "' &\ncat > '" << (folder / "frames.raw").string() << "'\nwait\n";
    fs::permissions(standIn, fs::perms::owner_all);
    // The renderer then finds no video in the file and says so: only the capture matters here.
    run({NUPPELIKO_RENDER_PROGRAM, "--quiet", "--size", key, "-o",
         (folder / "captured.mp4").string(), kProduction},
        {"PATH=" + (folder / "bin").string() + ":" + std::getenv("PATH")}, nullptr, true);
    Captured captured;
    std::error_code ec;
    const auto bytes = fs::file_size(folder / "frames.raw", ec);
    if (!ec && bytes == static_cast<std::uintmax_t>(kFrames) * size.width * size.height * 4) {
        captured.frames = (folder / "frames.raw").string();
        captured.sound = (folder / "sound.raw").string();
    }
    return done[key] = captured;
}

// Ours: the renderer's whole export. The peer: ffmpeg with the renderer's own command line for
// the same file, reading the captured frames and sound from files in place of its pipes.
void exportVideo(benchmark::State& state, Size size, const std::string& extension, bool alone) {
    const Captured& captured = capture(size);
    if (captured.frames.empty()) {
        state.SkipWithError("the renderer's frames could not be captured (is ffmpeg installed?)");
        return;
    }
    const std::string output = (workFolder() / sizeText(size) / ("out" + extension)).string();
    std::vector<std::string> argv;
    if (alone) {
        argv = ffmpegArguments(output, {.width = size.width, .height = size.height});
        for (std::string& a : argv) {
            a = a == "pipe:0" ? captured.frames : a == "pipe:3" ? captured.sound : a;
        }
    } else {
        argv = {NUPPELIKO_RENDER_PROGRAM,
                "--quiet",
                "--size",
                sizeText(size),
                "-o",
                output,
                kProduction};
    }
    for (auto _ : state) {
        if (run(argv, {}) != 0) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    fs::remove(output);
    if (alone) {
        state.counters["at_least"] = 1 / 1.05;  // at most 1.05 × ffmpeg's time
    }
}

// The renderer's peak resident memory over a whole export (ffmpeg's not counted).
void exportPeak(benchmark::State& state, Size size) {
    const std::string output = (workFolder() / ("peak-" + sizeText(size) + ".mp4")).string();
    fs::create_directories(workFolder());
    double peak = 0;
    for (auto _ : state) {
        if (run({NUPPELIKO_RENDER_PROGRAM, "--quiet", "--size", sizeText(size), "-o", output,
                 kProduction},
                {}, &peak) != 0) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    fs::remove(output);
    state.counters["peak_bytes"] = peak;
}

// PNG frames of the whole production against the same run writing nothing.
void pngFrames(benchmark::State& state, bool discarded) {
    const std::string folder = (workFolder() / "frames").string();
    fs::create_directories(workFolder());
    std::vector<std::string> argv{NUPPELIKO_RENDER_PROGRAM, "--quiet"};
    if (!discarded) {
        argv.insert(argv.end(), {"-o", folder});
    }
    argv.push_back(kProduction);
    for (auto _ : state) {
        if (run(argv, {}) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    fs::remove_all(folder);
    if (discarded) {
        state.counters["at_least"] = 0.7;
    }
}

const bool registered = [] {
    for (const Size size : {Size{640, 480}, Size{1280, 1024}}) {
        const std::string sizeName =
            std::to_string(size.width) + " × " + std::to_string(size.height);
        for (const auto& [extension, codecs] :
             {std::pair{".mp4", "MP4 (H.264, AAC)"}, std::pair{".webm", "WebM (VP9, Opus)"}}) {
            const std::string base =
                std::string("video export/bundled production, ") + sizeName + ", " + codecs + "/";
            for (bool alone : {false, true}) {
                const std::string who =
                    alone ? "ffmpeg alone on the same frames and sound" : "nuppeliko-render";
                benchmark::RegisterBenchmark((base + who).c_str(),
                                             [size, extension, alone](benchmark::State& state) {
                                                 exportVideo(state, size, extension, alone);
                                             })
                    ->Iterations(1)
                    ->UseRealTime()
                    ->Unit(benchmark::kSecond);
            }
        }
        benchmark::RegisterBenchmark(
            ("video export peak memory/bundled production, " + sizeName + ", MP4/nuppeliko-render")
                .c_str(),
            [size](benchmark::State& state) { exportPeak(state, size); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    for (bool discarded : {false, true}) {
        benchmark::RegisterBenchmark(
            (std::string("PNG export, whole process/bundled production, 640 × 480/") +
             (discarded ? "frames discarded" : "nuppeliko-render -o DIR"))
                .c_str(),
            [discarded](benchmark::State& state) { pngFrames(state, discarded); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    return true;
}();

// The captured frames are gigabytes: they go when the program ends.
const struct Cleanup {
    const fs::path folder = workFolder();
    ~Cleanup() { fs::remove_all(folder); }
} cleanup;

}  // namespace
