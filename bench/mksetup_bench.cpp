// Throughput of the package builder on a 100 MB payload: half text-like
// data that compresses, half noise that does not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "package_builder.h"

namespace fs = std::filesystem;

namespace {

// Times whole builds of a setup package from input made on the spot. The Workspace constructor
// writes a stub, a payload and a script into one temp folder, the benchmark passes their paths to
// BuildPackage, and the destructor deletes the folder. All input is made before the timed loop, so
// writing it does not count.
struct Workspace {
    fs::path dir;
    Workspace() {
        dir = fs::temp_directory_path() / "mksetup-bench";
        fs::create_directories(dir);
        std::ofstream(dir / "stub.exe") << "MZ";
        std::ofstream payload(dir / "payload.bin", std::ios::binary);
        // The fixed seed gives the same payload on every run, so package_MB can be compared
        // between runs.
        std::mt19937 rng(1);
        std::string line;
        const size_t kHalf = 50u * 1000 * 1000;
        for (size_t n = 0; n < kHalf;) {
            line =
                "record " + std::to_string(n) + " value " + std::to_string(rng() % 1000) + "\r\n";
            payload << line;
            n += line.size();
        }
        std::vector<char> noise(1 << 20);
        // Whole blocks of 1,048,576 bytes go out, so this half ends past kHalf: 48 blocks,
        // 50,331,648 bytes.
        for (size_t n = 0; n < kHalf; n += noise.size()) {
            for (char& c : noise) c = static_cast<char>(rng());
            payload.write(noise.data(), static_cast<std::streamsize>(noise.size()));
        }
        std::ofstream(dir / "setup.ini") << "[Setup]\r\nAppName=Bench\r\n[Files]\r\n"
                                            "0=<InstallDir>\\payload.bin??Overwrite?Yes\r\n"
                                            "[Sources]\r\n0=payload.bin\r\n";
    }
    ~Workspace() { fs::remove_all(dir); }
};

void BM_BuildPackage100MB(benchmark::State& state) {
    Workspace w;
    mksetup::BuildOptions o;
    o.scriptPath = (w.dir / "setup.ini").string();
    o.stubPath = (w.dir / "stub.exe").string();
    o.outputPath = (w.dir / "out.exe").string();
    o.defaultsDir = SK_DATA_DIR;
    // Asked of the file, since both halves can overshoot kHalf; the payload stream was closed when
    // the constructor ended.
    const auto size = fs::file_size(w.dir / "payload.bin");
    for (auto _ : state) mksetup::BuildPackage(o);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["package_MB"] = static_cast<double>(fs::file_size(o.outputPath)) / 1e6;
}
BENCHMARK(BM_BuildPackage100MB)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
