#include "systeminfo/prerequisites.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/system_info_platform.h"

namespace sk {

const char* const DotNetVersionNames[kDotNetVersionCount] = {
    "1.0",     "1.1",        "2.0",      "3.0", "3.5", "3.5 SP1 Client",
    "3.5 SP1", "4.0 Client", "4.0 Full", "4.5"};
const char* const SqlCompactVersionNames[kSqlCompactVersionCount] = {"3.5", "3.5 SP1", "3.5 SP2",
                                                                     "4.0"};
const char* const SqlExpressVersionNames[kSqlExpressVersionCount] = {
    "2005", "2005 SP1", "2005 SP2", "2005 SP3", "2005 SP4", "2008", "2008 SP1", "2008 R2"};

bool ReadDecimal(const std::string& text, double* value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double v = 0, scale = 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale /= 10;
                v += (c - '0') * scale;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    *value = negative ? -v : v;
    return true;
}

std::string CutAfterPoint(const std::string& text) {
    size_t point = text.find('.');
    if (point == std::string::npos) return text.substr(0, 1);
    return text.substr(0, point + 2);
}

namespace {

const char kNdp[] = "SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";

// The key exists, opens read-only and has Install = 1. A failing read
// (Install not a number) is passed on: it ends a level detector.
bool PassesInstallTest(SystemInfoPlatform& sys, const std::string& path) {
    if (!sys.LocalMachineKeyExists(path, false)) return false;
    std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(path, false);
    return key && key->ReadInteger("Install") == 1;
}

}  // namespace

int GetDotNetLevel(SystemInfoPlatform& sys) {
    int level = -1;
    try {
        if (sys.LocalMachineKeyExists("SOFTWARE\\Microsoft\\.NETFramework\\Policy\\v1.0", false))
            level = 0;
        if (PassesInstallTest(sys, std::string(kNdp) + "v1.1.4322")) level = 1;
        if (PassesInstallTest(sys, std::string(kNdp) + "v2.0.50727")) level = 2;
        if (PassesInstallTest(sys, std::string(kNdp) + "v3.0") && level == 2) level = 3;
        const std::string v35 = std::string(kNdp) + "v3.5";
        if (PassesInstallTest(sys, v35) && level == 3) {
            level = 4;
            std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(v35, false);
            if (key && key->ReadInteger("SP") == 1) level = 6;
        }
        if (PassesInstallTest(sys,
                              "SOFTWARE\\Microsoft\\NET Framework Setup\\DotNetClient\\v3.5") &&
            level == 6)
            level = 5;
        if (PassesInstallTest(sys, std::string(kNdp) + "v4\\Client")) level = 7;
        if (PassesInstallTest(sys, std::string(kNdp) + "v4\\Full")) level = 8;
        if (PassesInstallTest(sys, std::string(kNdp) + "v4.5")) level = 9;
    } catch (const Error&) {
    }
    return level;
}

std::string GetIEVersion(SystemInfoPlatform& sys) {
    // A Version of another type counts as not found, as a missing one does.
    try {
        std::unique_ptr<RegistryReadKey> key =
            sys.OpenLocalMachineKey("SOFTWARE\\Microsoft\\Internet Explorer", false);
        if (key) return key->ReadText("Version").value_or(std::string());
    } catch (const Error&) {
    }
    return std::string();
}

namespace {

// The best of a key's subkey names: each name that counts is cut by cut and
// read as a number; the greatest wins, the earlier on a tie.
template <typename Counts>
std::string BestSubkey(SystemInfoPlatform& sys, const char* path, const char* missing,
                       Counts counts) {
    try {
        if (!sys.LocalMachineKeyExists(path, false)) return missing;
        std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(path, false);
        if (!key) return missing;
        std::string best = "0.0";
        double bestNumber = 0;
        for (const std::string& name : key->SubkeyNames()) {
            std::string text;
            double number = 0;
            if (counts(name, &text, &number) && number > bestNumber) {
                bestNumber = number;
                best = text;
            }
        }
        return best;
    } catch (const Error&) {
        return missing;
    }
}

}  // namespace

std::string GetAcrobatReaderVersion(SystemInfoPlatform& sys) {
    return BestSubkey(sys, "SOFTWARE\\Adobe\\Acrobat Reader", "5.0",
                      [](const std::string& name, std::string* text, double* number) {
                          *text = CutAfterPoint(name);
                          return ReadDecimal(name, number);
                      });
}

std::string GetJavaVersion(SystemInfoPlatform& sys) {
    return BestSubkey(sys, "SOFTWARE\\JavaSoft\\Java Runtime Environment", "1.0",
                      [](const std::string& name, std::string* text, double* number) {
                          if (name.size() < 3 || name[1] != '.') return false;
                          *text = name.substr(0, 3);
                          return ReadDecimal(*text, number);
                      });
}

int GetSqlCompactLevel(SystemInfoPlatform& sys) {
    const char base[] = "SOFTWARE\\Microsoft\\Microsoft SQL Server Compact Edition\\";
    int level = -1;
    try {
        const std::string v35 = std::string(base) + "v3.5\\ENU";
        if (sys.LocalMachineKeyExists(v35, false)) {
            std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(v35, false);
            if (key &&
                key->ReadText("DesktopRuntimeVersion").value_or(std::string()).rfind("3.5", 0) ==
                    0) {
                level = 0;
                const std::string sp =
                    key->ReadText("DesktopRuntimeServicePackLevel").value_or(std::string());
                if (!sp.empty() && sp[0] == '1') level = 1;
                if (!sp.empty() && sp[0] == '2') level = 2;
            }
        }
        const std::string v40 = std::string(base) + "v4.0\\ENU";
        if (sys.LocalMachineKeyExists(v40, false)) {
            std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(v40, false);
            if (key &&
                key->ReadText("DesktopRuntimeVersion").value_or(std::string()).rfind("4.0", 0) == 0)
                level = 3;
        }
    } catch (const Error&) {
    }
    return level;
}

namespace {

struct SqlExpressMatch {
    const char* text;
    int level;
};

struct SqlExpressBlock {
    const char* key;
    const char* value;
    SqlExpressMatch matches[5];
};

const char kSql[] = "SOFTWARE\\Microsoft\\Microsoft SQL Server";
const char kClientTools[] = "\\90\\Tools\\ClientSetup\\CurrentVersion";
const char kNamedInstance[] = "\\SQLEXPRESS\\MSSQLServer\\CurrentVersion";
const char kSql2008[] = "\\SQLSERVER2008\\MSSQLServer\\CurrentVersion";
const char kRedist[] = " 2008 Redist\\SQLNCLI10\\1033\\CurrentVersion";
const char kNativeClient[] = " Native Client 10.0\\CurrentVersion";

// Block 2 also reads the 2005 SP1 and SP2 texts; they give the levels those
// texts have in block 1.
const SqlExpressBlock kSqlExpressBlocks[] = {
    {kClientTools,
     "CurrentVersion",
     {{"9.0", 0}, {"9.00.2047", 1}, {"9.00.3042", 2}, {"9.00.4035", 3}, {"9.0.5000", 4}}},
    {kNamedInstance,
     "CurrentVersion",
     {{"10.0", 5}, {"9.00.4035", 3}, {"9.0.5000", 4}, {"9.00.2047", 1}, {"9.00.3042", 2}}},
    {kNamedInstance, "CurrentVersion", {{"10.0", 5}}},
    {kSql2008, "CurrentVersion", {{"10.0", 5}}},
    {kRedist, "Version", {{"10.1", 6}}},
    {kNativeClient, "Version", {{"10.1", 6}}},
    {kRedist, "Version", {{"10.50", 7}}},
    {kNativeClient, "Version", {{"10.50", 7}}},
};

}  // namespace

int GetSqlExpressLevel(SystemInfoPlatform& sys) {
    int level = -1;
    try {
        for (const SqlExpressBlock& block : kSqlExpressBlocks) {
            const std::string path = std::string(kSql) + block.key;
            if (!sys.LocalMachineKeyExists(path, false)) continue;
            std::unique_ptr<RegistryReadKey> key = sys.OpenLocalMachineKey(path, false);
            const std::optional<std::string> text = key ? key->ReadText(block.value) : std::nullopt;
            if (!text) continue;
            for (const SqlExpressMatch& m : block.matches)
                if (m.text && *text == m.text) level = m.level;
        }
    } catch (const Error&) {
    }
    return level;
}

}  // namespace sk
