// The language files the builder ships hold a text for every index the
// program reads, and their texts are safe to format.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/ini_file.h"

namespace {

// Takes a list of sections and indexes, looks each pair up in two language files and requires a
// text that is not empty. Outside two exempt sections, the texts are also scanned for their format
// specifiers. A second test pins some English texts letter for letter. Both tests read from one
// data directory through the same loader.
const std::string kData = SK_DATA_DIR;

// A file that cannot be opened yields an empty string here, so it shows up only in the callers'
// checks of the texts.
sk::IniFile Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return sk::IniFile::Parse(ss.str());
}

TEST(LanguageFiles, HoldEveryTextTheProgramReads) {
    std::ifstream list(kData + "/indexes-read.txt");
    ASSERT_TRUE(list.good());
    struct {
        const char* file;
        const char* id;
        const char* lng;
    } langs[] = {{"Englishqs.lng", "1033", "en"}, {"Germanqs.lng", "1031", "de"}};
    std::string line;
    std::vector<std::pair<std::string, std::string>> wanted;
    while (std::getline(list, line)) {
        std::istringstream ls(line);
        std::string section, index;
        ls >> section;
        // Needs a section word on each line: pop_back on an empty string is undefined, so the list
        // may hold no blank line.
        section.pop_back();  // the colon
        while (ls >> index) wanted.emplace_back(section, index);
    }
    // Without this floor, an empty list would let the loops below pass with nothing checked.
    ASSERT_GT(wanted.size(), 100u);
    for (const auto& l : langs) {
        SCOPED_TRACE(l.file);
        sk::IniFile ini = Load(kData + "/" + l.file);
        EXPECT_EQ(ini.ReadText("Info", "id"), l.id);
        EXPECT_EQ(ini.ReadText("Info", "lng"), l.lng);
        for (const auto& w : wanted) {
            std::string text = ini.ReadText(w.first, w.second);
            EXPECT_FALSE(text.empty()) << "[" << w.first << "] " << w.second;
            // The setup formats these with one argument at most; the
            // uninstaller's sections use %n line breaks of their own.
            if (w.first == "Uninstall" || w.first == "Updater") continue;
            size_t s = 0;
            // Stepping by two skips the whole specifier, so "%%s" counts as an escaped percent
            // sign and no argument.
            for (size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 2)) {
                ASSERT_LT(p + 1, text.size()) << text;
                EXPECT_TRUE(text[p + 1] == 's' || text[p + 1] == '%') << text;
                s += text[p + 1] == 's';
            }
            EXPECT_LE(s, 1u) << text;
        }
    }
}

TEST(LanguageFiles, QuoteTheKnownEnglishTexts) {
    sk::IniFile en = Load(kData + "/Englishqs.lng");
    EXPECT_EQ(en.ReadText("Title", "0"), "Setup - <AppName> <AppVersion>");
    EXPECT_EQ(en.ReadText("Buttons", "0"), "< &Back");
    EXPECT_EQ(en.ReadText("Buttons", "1"), "&Next >");
    EXPECT_EQ(en.ReadText("Buttons", "2"), "Cancel");
    EXPECT_EQ(en.ReadText("Messages", "12"),
              "File \"%s\" already exists.<#><#>Would you like to overwrite it?");
}

}  // namespace
