// Reading a large setup script: the INI reader against a plain line
// splitter over the same text, for scripts of 1, 3 and 10 MB. The reader
// should stay within about twice the splitter's time at every size.
// Writing an uninstall log: the document built record by record as the
// setup does, for 2,000, 20,000 and 100,000 files; the time per record
// should not grow with the count.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "base/ini_document.h"
#include "base/ini_file.h"

namespace {

// A script of about mb megabytes: [Setup] keys, then [Files] and [Registry]
// lines as a package of many files has them.
std::string Script(int mb) {
    std::string s = "[Setup]\r\nAppName=Bench\r\nAppVersion=1.0\r\nFilesCount=0\r\n[Files]\r\n";
    const size_t target = static_cast<size_t>(mb) * 1000 * 1000;
    int i = 0;
    while (s.size() < target * 3 / 4) {
        s += std::to_string(i) + "=<InstallDir>\\data\\part" + std::to_string(i % 97) + "\\file" +
             std::to_string(i) + ".dat?" + std::to_string(1000 + i % 50000) +
             "?Overwrite only if newer?Yes\r\n";
        ++i;
    }
    s += "[Registry]\r\n";
    for (int k = 0; s.size() < target; ++k)
        s += "r" + std::to_string(k) + "=HKEY_LOCAL_MACHINE\\Software\\Bench\\Key" +
             std::to_string(k) + "*?Value*?REG_SZ*?text " + std::to_string(k) + "*?Yes*?No\r\n";
    return s;
}

void LineSplitter(benchmark::State& state) {
    const std::string text = Script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> lines;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string::npos) nl = text.size();
            lines.emplace_back(text, pos, nl - pos);
            pos = nl + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void IniReader(benchmark::State& state) {
    const std::string text = Script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sk::IniFile ini = sk::IniFile::Parse(text);
        benchmark::DoNotOptimize(&ini);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

// What the run does with it: every [Files] line looked up by its number.
void IniReaderAndLookups(benchmark::State& state) {
    const std::string text = Script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sk::IniFile ini = sk::IniFile::Parse(text);
        size_t found = 0;
        for (int i = 0; ini.HasKey("Files", std::to_string(i)); ++i) ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

// Bytes allocated, in the heap and in blocks of their own.
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The log of an install: the header sections, then a folder for every 50
// files and a record for every file, the two lists growing side by side.
void UninstallLog(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    size_t bytes = 0, heap = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        sk::IniDocument log;
        for (int i = 0; i <= 6; ++i) log.Set("Messages", std::to_string(i), "Message text");
        log.Set("General", "AppName", "Bench");
        log.Set("General", "InstallDir", "C:\\Program Files\\Bench");
        int folders = 0;
        for (int i = 0; i < files; ++i) {
            if (i % 50 == 0)
                log.Set("Folders", std::to_string(folders++),
                        "C:\\Program Files\\Bench\\data\\part" + std::to_string(i / 50));
            log.Set("Files", std::to_string(i),
                    "C:\\Program Files\\Bench\\data\\part" + std::to_string(i / 50) + "\\file" +
                        std::to_string(i) + ".dat");
        }
        log.Set("RegistryKeys", "0", "HKEY_LOCAL_MACHINE\\Software\\Bench");
        heap = HeapInUse() - before;
        const std::string text = log.Text();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["records"] = files;
    state.counters["ns_per_record"] = benchmark::Counter(
        static_cast<double>(files),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["log_bytes"] = static_cast<double>(bytes);
    // The heap the document holds, per record, beside the record's own bytes.
    state.counters["heap_per_record"] = static_cast<double>(heap) / files;
    state.counters["text_per_record"] = static_cast<double>(bytes) / files;
}

// What the uninstaller's INI edits do with a file of that size: read it,
// take one key out, write it back.
void IniEdit(benchmark::State& state) {
    std::string text = "[Files]\r\n";
    for (int i = 0; i < state.range(0); ++i)
        text += std::to_string(i) + "=C:\\Program Files\\Bench\\file" + std::to_string(i) + "\r\n";
    for (auto _ : state) {
        sk::IniDocument doc = sk::IniDocument::Parse(text);
        doc.Remove("Files", std::to_string(state.range(0) / 2));
        std::string out = doc.Text();
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(UninstallLog)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(IniEdit)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LineSplitter)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(IniReader)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(IniReaderAndLookups)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
