// The file task of the installation run: each [Files] line's payload cabinet
// cut out of the package and its one file extracted into place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "platform/system.h"
#include "setup/setup_context.h"

namespace sk {

// What to do when a folder cannot be created.
enum class FolderFailure { Abort, Report };

// Creates each missing folder of a full file path (network paths from the
// share on), recording the created ones when record is set. Returns false
// when a folder could not be created; with Abort the failure is reported with
// [Messages] 13 and the setup ends.
bool CreateMissingFolders(SetupContext& ctx, const std::string& filePath, bool record,
                          FolderFailure onFailure);

// The path as shown in LFile: unchanged up to 60 characters, otherwise with
// its last three elements replaced by "..\" and the file name.
std::string ShortenDisplayPath(const std::string& path);

// The highest number i whose key the run reads as [Files] line i (its
// decimal spelling, without leading zeros); -1 when there is none.
int32_t LastFileLine(const IniFile& script);

// The numbers the run reads as [Files] lines, up to and with last, in
// ascending order: the keys that are there, however far apart.
std::vector<int32_t> FileLineNumbers(const IniFile& script, int64_t last);

// Whether [Setup] FilesCount is what the [Files] lines need: one more than
// the last line's number, so that the run reads every line and none that is
// not there (gaps below the last line are allowed).
bool FilesCountMeetsLines(const IniFile& script);

// What the file task carries from one line to the next.
struct FileTask {
    bool windowShown = true;  // LFile is set only where someone sees it
    int position = -1;        // the progress bar's position as last set
    std::string lastFolder;   // the folder of the last file, there with its parents
    // Folders this run created, which hold only the files it put there, and
    // the files put in the last of them that got one (filesFolder):
    // upper-cased paths, sorted. A made folder left for another is no
    // longer listed.
    std::vector<std::string> madeFolders, madeFiles;
    std::string filesFolder;
    std::vector<char> held;  // the payload cabinet being copied, when small
    // The work folder's payload copy, open from the first line that copies
    // to the end of the task (each open and close is a round trip to the
    // server under Wine); an exit closes it as it unwinds, before the work
    // folder is removed.
    std::unique_ptr<OutputFile> copy;

    // Whether a file is at path; answered from what the run made where it can.
    bool FileExists(FileSystem& fs, const std::string& path) const;
    void MadeFolder(const std::string& folder);
    void Installed(const std::string& path);
};

// The same within the file task: the folders of the previous file are not
// looked at again, and those made are remembered.
bool CreateMissingFolders(SetupContext& ctx, const std::string& filePath, bool record,
                          FolderFailure onFailure, FileTask* task);

// Processes [Files] line i against the open setup package.
void ProcessFileLine(SetupContext& ctx, std::unique_ptr<InputFile>& package, int32_t i,
                     int32_t filesCount, FileTask& task);

// The position of the progress bar after c of s bytes of line i of n.
int ProgressPosition(int32_t i, int32_t n, int64_t c, int64_t s);

}  // namespace sk
