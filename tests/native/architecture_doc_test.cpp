// The pages that describe the code's structure held to the code: the layer
// table and diagram of docs/architecture.md to the sk_layer() declarations of
// src/CMakeLists.txt, the control glossary docs/controls.md to the control
// names and the layout table, and a README in every source folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/control_names.h"
#include "base/window_layout.h"

namespace {

using Folders = std::set<std::string>;

const char kLayerTable[] = "| folder | library | uses |";

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Source(const std::string& relative) { return Read(SK_SOURCE_DIR "/" + relative); }

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, by);) out.push_back(Trim(part));
    return out;
}

// The names in backticks of a cell: "`a`, `b`" gives a and b.
Folders Ticked(const std::string& cell) {
    Folders out;
    static const std::regex kName("`([^`]+)`");
    for (std::sregex_iterator m(cell.begin(), cell.end(), kName), end; m != end; ++m)
        out.insert((*m)[1]);
    return out;
}

// One chapter ("## " heading) of a page, up to the next.
std::string Chapter(const std::string& page, const std::string& heading) {
    size_t at = page.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    size_t end = page.find("\n## ", at + 1);
    return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The rows of the table under this header line, as cells; all the tables
// of the text when header is empty. Only rows whose first cell starts with a
// backtick count.
std::vector<std::vector<std::string>> Rows(const std::string& text, const std::string& header) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(text);
    bool inTable = header.empty();
    for (std::string line; std::getline(in, line);) {
        if (!header.empty()) {
            if (Trim(line) == header) inTable = true;
            if (line.empty() || line[0] != '|') inTable = inTable && Trim(line) == header;
        }
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        rows.push_back(Split(line.substr(1), '|'));
    }
    return rows;
}

struct Layer {
    std::string library;
    Folders uses;           // the folders it names
    bool declared = false;  // by sk_layer(); else a rule of its own
};

// The layers as src/CMakeLists.txt declares them: each sk_layer() with the
// folders of the layers after USES and those after FOLDERS, and the rules
// appended to SK_LAYER_RULES ("folder=a,b,...") as they stand.
std::map<std::string, Layer> DeclaredLayers(std::map<std::string, Folders>* appended) {
    const std::string text = Source("src/CMakeLists.txt");
    std::map<std::string, std::string> folderOf;  // layer name -> folder
    std::map<std::string, Layer> layers;
    static const std::regex kCall("\\nsk_layer\\(([^)]*)\\)");
    for (std::sregex_iterator m(text.begin(), text.end(), kCall), end; m != end; ++m) {
        std::stringstream words((*m)[1].str());
        std::string name, folder, word, section;
        words >> name >> folder;
        folderOf[name] = folder;
        Layer& l = layers[folder];
        l.library = "sk_" + name;
        l.declared = true;
        while (words >> word) {
            if (word == "USES" || word == "FOLDERS" || word == "SOURCES") {
                section = word;
            } else if (section == "USES") {
                l.uses.insert(folderOf.count(word) ? folderOf[word] : "?" + word);
            } else if (section == "FOLDERS") {
                l.uses.insert(word);
            }
        }
    }
    static const std::regex kRule("\"([a-z/0-9]+)=([a-z/0-9,]*)\"");
    size_t from = text.find("list(APPEND SK_LAYER_RULES");
    for (; from != std::string::npos; from = text.find("list(APPEND SK_LAYER_RULES", from + 1)) {
        const std::string call = text.substr(from, text.find(')', from) - from);
        for (std::sregex_iterator m(call.begin(), call.end(), kRule), end; m != end; ++m) {
            Folders allowed;
            for (const std::string& f : Split((*m)[2], ',')) allowed.insert(f);
            (*appended)[(*m)[1]] = allowed;
        }
    }
    return layers;
}

// What the build checks includes against, as it wrote the rules for
// cmake/check_layers.cmake: folder -> the folders it may include.
std::map<std::string, Folders> BuiltRules() {
    std::map<std::string, Folders> built;
    const std::string rules = Read(SK_LAYERS_FILE);
    const size_t q = rules.find('"');
    if (q == std::string::npos) return built;
    for (const std::string& rule : Split(rules.substr(q + 1, rules.rfind('"') - q - 1), ';')) {
        if (rule.empty()) continue;
        const size_t eq = rule.find('=');
        Folders allowed;
        for (const std::string& f : Split(rule.substr(eq + 1), ','))
            if (!f.empty()) allowed.insert(f);
        built[rule.substr(0, eq)] = allowed;
    }
    return built;
}

// What a folder may include beyond itself: what it names and what those may.
Folders Closure(const std::map<std::string, Folders>& uses, const std::string& folder) {
    Folders seen, todo = {folder};
    while (!todo.empty()) {
        const std::string f = *todo.begin();
        todo.erase(todo.begin());
        auto it = uses.find(f);
        if (it == uses.end()) continue;
        for (const std::string& u : it->second)
            if (seen.insert(u).second) todo.insert(u);
    }
    seen.erase(folder);
    return seen;
}

std::string Listed(const Folders& f) {
    std::string s;
    for (const std::string& x : f) s += (s.empty() ? "" : ",") + x;
    return s;
}

TEST(ArchitectureDoc, TheLayerTableIsWhatTheBuildDeclares) {
    std::map<std::string, Folders> appended;
    const std::map<std::string, Layer> layers = DeclaredLayers(&appended);
    ASSERT_GE(layers.size(), 10u) << "src/CMakeLists.txt: no sk_layer() declarations found";
    ASSERT_FALSE(appended.empty()) << "src/CMakeLists.txt: no appended layer rules found";

    const std::map<std::string, Folders> built = BuiltRules();
    ASSERT_FALSE(built.empty()) << SK_LAYERS_FILE;
    // Read here the way CMake reads them: the same rules.
    std::map<std::string, Folders> declaredUses;
    for (const auto& [folder, l] : layers) declaredUses[folder] = l.uses;
    for (const auto& [folder, allowed] : appended) declaredUses[folder] = allowed;
    for (const auto& [folder, allowed] : built)
        EXPECT_EQ(Listed(Closure(declaredUses, folder)), Listed(allowed))
            << "src/CMakeLists.txt read here gives another rule for " << folder;
    EXPECT_EQ(declaredUses.size(), built.size());

    const std::string chapter = Chapter(Source("docs/architecture.md"), "## Layers");
    ASSERT_FALSE(chapter.empty()) << "docs/architecture.md has no chapter \"## Layers\"";
    std::map<std::string, Folders> documented;
    for (const std::vector<std::string>& row : Rows(chapter, kLayerTable)) {
        ASSERT_EQ(row.size(), 3u) << "a layer row of three cells: " << row[0];
        const Folders folder = Ticked(row[0]);
        ASSERT_EQ(folder.size(), 1u) << row[0];
        std::string name = *folder.begin();
        ASSERT_EQ(name.rfind("src/", 0), 0u) << name;
        name = name.substr(4);
        documented[name] = Ticked(row[2]);
        SCOPED_TRACE("docs/architecture.md, the row of src/" + name);
        auto l = layers.find(name);
        if (l != layers.end()) {
            EXPECT_EQ(Ticked(row[1]), Folders{l->second.library});
            EXPECT_EQ(Listed(documented[name]), Listed(l->second.uses))
                << "the layers it names after USES (and FOLDERS)";
        }
    }
    for (const auto& [folder, allowed] : built) {
        SCOPED_TRACE("src/" + folder);
        ASSERT_TRUE(documented.count(folder))
            << "no row in the layer table of docs/architecture.md";
        EXPECT_EQ(Listed(Closure(documented, folder)), Listed(allowed))
            << "what the table lets it use, against the build's rule";
    }
    for (const auto& [folder, uses] : documented)
        EXPECT_TRUE(built.count(folder))
            << "the table names src/" << folder << ", which the build declares no layer for";

    // The diagram names every folder.
    const size_t open = chapter.find("```"), close = chapter.find("```", open + 3);
    ASSERT_NE(close, std::string::npos) << "no diagram in the chapter";
    const std::string diagram = chapter.substr(open, close - open);
    for (const auto& [folder, allowed] : built) {
        static const std::regex kWord("[A-Za-z0-9_/]+");
        bool found = false;
        for (std::sregex_iterator m(diagram.begin(), diagram.end(), kWord), end; m != end; ++m)
            found |= m->str() == "src/" + folder;
        EXPECT_TRUE(found) << "the diagram does not show src/" << folder;
    }
}

// Each says what it holds, what it may use and where to start reading; what
// it may use is what the build lets it include.
TEST(ArchitectureDoc, EverySourceFolderHasAReadmeWithItsLayer) {
    namespace fs = std::filesystem;
    const std::map<std::string, Folders> built = BuiltRules();
    ASSERT_FALSE(built.empty()) << SK_LAYERS_FILE;
    const fs::path src = SK_SOURCE_DIR "/src";
    int folders = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_directory()) continue;
        bool sources = false;
        for (const fs::directory_entry& f : fs::directory_iterator(e.path())) {
            const std::string ext = f.path().extension().string();
            sources |= ext == ".cpp" || ext == ".h";
        }
        if (!sources) continue;
        ++folders;
        const std::string folder = fs::relative(e.path(), src).generic_string();
        SCOPED_TRACE("src/" + folder + "/README.md");
        const std::string readme = Read((e.path() / "README.md").string());
        ASSERT_FALSE(Trim(readme).empty()) << "missing";
        std::string mayUse, start;
        std::stringstream in(readme);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("May use:", 0) == 0) mayUse = line;
            if (line.rfind("Start reading:", 0) == 0) start = line;
        }
        EXPECT_FALSE(start.empty()) << "no line \"Start reading: ...\"";
        ASSERT_FALSE(mayUse.empty()) << "no line \"May use: ...\"";
        Folders named;
        for (const std::string& f : Ticked(mayUse))
            if (f.rfind("src/", 0) == 0) named.insert(f.substr(4));
        auto rule = built.find(folder);
        ASSERT_NE(rule, built.end()) << "the build has no layer rule for this folder";
        EXPECT_EQ(Listed(named), Listed(rule->second)) << mayUse;
    }
    EXPECT_GE(folders, 13);
}

TEST(ArchitectureDoc, TheControlGlossaryNamesEveryControl) {
    const std::string page = Source("docs/controls.md");
    std::map<std::string, std::string> glossary;  // control -> the "on" cell
    for (const std::vector<std::string>& row : Rows(page, "")) {
        ASSERT_GE(row.size(), 3u) << row[0];
        const Folders name = Ticked(row[0]);
        ASSERT_EQ(name.size(), 1u) << row[0];
        EXPECT_TRUE(glossary.emplace(*name.begin(), row[1]).second) << "twice: " << row[0];
        EXPECT_FALSE(row[2].empty()) << row[0] << " is not explained";
    }
    // Every control the program names (the window and the rows), and only those.
    std::set<std::string> constants = {sk::ctl::Form1};
    constants.insert(std::begin(sk::ctl::kAll), std::end(sk::ctl::kAll));
    for (const std::string& name : constants)
        EXPECT_TRUE(glossary.count(name)) << "docs/controls.md lacks " << name;
    EXPECT_GE(constants.size(), sk::WizardLayout().size());
    for (const auto& [name, on] : glossary)
        EXPECT_TRUE(constants.count(name))
            << "docs/controls.md names " << name << ", which src/base/control_names.h does not";
    // Each sits where the layout table puts it.
    for (const sk::ControlSpec& c : sk::WizardLayout()) {
        auto it = glossary.find(c.name);
        if (it == glossary.end()) continue;  // reported above
        EXPECT_EQ(it->second, std::string("`") + c.parent + "`") << c.name;
    }
}

}  // namespace
