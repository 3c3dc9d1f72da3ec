// The table of cabinet cases (cases.txt, written by make_test_cabinets.sh)
// that both cabinet backends are held to.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sk_test {

struct CabinetCase {
    std::string cabinet;
    std::string expect;                                      // "ok", "error" or "refused"
    std::vector<std::pair<std::string, std::string>> files;  // name, md5
};

inline std::vector<CabinetCase> LoadCabinetCases(const std::string& path) {
    std::vector<CabinetCase> cases;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        CabinetCase c;
        ls >> c.cabinet >> c.expect;
        std::string item;
        while (ls >> item) {
            size_t eq = item.rfind('=');
            c.files.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        cases.push_back(c);
    }
    return cases;
}

}  // namespace sk_test
