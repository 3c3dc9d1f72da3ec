// A setup run in a folder of its own: real files under a root that maps drive
// letters (C:\ is root/c), the headless window and the native stand-ins of the
// platform, and a package built with the builder from a script and its files.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cab_writer.h"
#include "package_builder.h"
#include "platform/headless_window.h"
#include "common/native_backends.h"
#include "startup/unpacking.h"
#include "wizard/form.h"

namespace sk_test {

inline std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteHost(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under a folder with its contents ("/sub/" for a folder), to
// see what a run changed.
// A cabinet entry with a fixed date, time and the archive attribute.
inline mksetup::CabEntry Entry(const std::string& name, const std::string& data) {
    mksetup::CabEntry e;
    e.storedName = name;
    e.data = data;
    e.size = data.size();
    e.date = 0x5A21;
    e.time = 0x6000;
    e.attribs = 0x20;
    return e;
}

// The bytes of a cabinet holding these entries.
inline std::string Cabinet(const std::vector<mksetup::CabEntry>& entries,
                           mksetup::CabMethod method = mksetup::CabMethod::Mszip) {
    std::FILE* f = std::tmpfile();
    mksetup::WriteCabinet(f, entries, method);
    std::fseek(f, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    return bytes;
}

inline std::map<std::string, std::string> Tree(const std::string& dir,
                                               const std::string& rel = "") {
    std::map<std::string, std::string> out;
    if (DIR* d = opendir((dir + rel).c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string r = rel + "/" + n;
            struct stat st;
            stat((dir + r).c_str(), &st);
            if (S_ISDIR(st.st_mode)) {
                out[r + "/"] = "";
                auto sub = Tree(dir, r);
                out.insert(sub.begin(), sub.end());
            } else {
                out[r] = ReadHost(dir + r);
            }
        }
        closedir(d);
    }
    return out;
}

class Sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-sandbox-XXXXXX";
        root_ = mkdtemp(tmpl);
        std::system(("mkdir -p '" + root_ + "/c/Temp' '" + root_ + "/c/Setup' '" + root_ + "/src'")
                        .c_str());
        native_.MakeFiles(root_, "C:\\Temp\\", "C:\\Setup\\setup.exe");
        window_ = sk::HeadlessWindow();
        registry_ = sk::MemoryRegistry();
        sysinfo_ = sk::SimulatedSystemInfo(registry_);
        launcher_ = sk::RecordingLauncher();
        system_ = sk::FixedSystemQueries();
        window_.readFile = [this](const std::string& p, std::string* b) {
            return sk::ReadWholeFile(*fs_, p, b);
        };
    }
    void TearDown() override {
        std::system(("chmod -R u+w '" + root_ + "'; rm -rf '" + root_ + "'").c_str());
    }

    sk::Platform Platform() { return native_.With(window_); }

    // Appends [Files] lines (destination?size?mode?flag, with contents) and
    // their [Sources] to the script, builds the package as the running
    // program's file and makes the window's owner, not yet started.
    void Build(std::string script, const std::vector<std::pair<std::string, std::string>>& files) {
        std::string sources = "[Sources]\r\n";
        script += "[Files]\r\n";
        for (size_t i = 0; i < files.size(); ++i) {
            script += std::to_string(i) + "=" + files[i].first + "\r\n";
            WriteHost(root_ + "/src/f" + std::to_string(i), files[i].second);
            sources += std::to_string(i) + "=f" + std::to_string(i) + "\r\n";
        }
        BuildScript(script + sources);
    }

    // Builds the package of a whole script, whose sources lie in src/, as the
    // running program's file and makes the window's owner, not yet started.
    void BuildScript(const std::string& text) {
        WriteHost(root_ + "/src/setup.ini", text);
        WriteHost(root_ + "/stub.exe", "MZ");
        mksetup::BuildOptions o;
        o.scriptPath = root_ + "/src/setup.ini";
        o.stubPath = root_ + "/stub.exe";
        o.outputPath = root_ + "/c/Setup/setup.exe";
        o.defaultsDir = SK_DATA_DIR;
        mksetup::BuildPackage(o);
        form_ = std::make_unique<sk::TForm1>(Platform());
    }

    // Build, then start-up. The sandbox holds no earlier installation: a
    // script that does not say how to treat one gets UpgradeMode=1, a plain
    // fresh installation.
    void BuildAndStart(std::string script,
                       const std::vector<std::pair<std::string, std::string>>& files) {
        if (script.find("UpgradeMode") == std::string::npos &&
            script.find("DisableUpdate") == std::string::npos) {
            size_t at = script.find("[Setup]\r\n");
            if (at != std::string::npos) script.insert(at + 9, "UpgradeMode=1\r\n");
        }
        Build(std::move(script), files);
        form_->FormCreate();
    }

    std::string root_;
    sk::NativeBackends native_;
    // The backends by the names the tests use.
    std::unique_ptr<sk::NativeFileSystem>& fs_ = native_.fs;
    std::unique_ptr<sk::CabinetReader>& cab_ = native_.cab;
    sk::RecordingFonts& fonts_ = native_.fonts;
    sk::HeadlessWindow window_;
    sk::MemoryRegistry& registry_ = native_.registry;
    sk::SimulatedSystemInfo& sysinfo_ = native_.sysinfo;
    sk::RecordingLauncher& launcher_ = native_.launcher;
    sk::FixedSystemQueries& system_ = native_.system;
    std::unique_ptr<sk::NativeFileVersions>& versions_ = native_.versions;
    std::unique_ptr<sk::NativeIniFiles>& ini_ = native_.ini;
    std::unique_ptr<sk::NativeShellLinks>& links_ = native_.links;
    std::unique_ptr<sk::TForm1> form_;
};

}  // namespace sk_test
