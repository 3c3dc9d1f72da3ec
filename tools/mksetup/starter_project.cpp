/*
 * Writes a small example project: a commented setup.ini and a files folder with one readme in it.
 * The target must be absent or an empty folder, which is checked before anything is created. Then
 * the folder, the readme and the script are made in this order, each step throwing a BuildError if
 * it fails. The script text is put together from three constant pieces, with names of exist modes
 * filled in between them.
 */
#include "starter_project.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cab_writer.h"
#include "script/files_line.h"

namespace fs = std::filesystem;

namespace mksetup {
namespace {

// Ends in the middle of a comment line: the list of exist modes is appended directly, and the next
// piece goes on after it.
const char kScript[] =
    "; A setup script: build it with  mksetup -o MyAppSetup.exe setup.ini\n"
    "; Lines starting with ; are comments. Names of sections and keys ignore letter case.\n"
    "\n"
    "[Setup]\n"
    "AppName=My App\n"
    "AppVersion=1.0\n"
    "CompanyName=My Company\n"
    "; The folder and program group proposed to the user; <ProgramFiles> and the\n"
    "; other <...> names are variables the setup fills in.\n"
    "InstallationPath=<ProgramFiles>\\My App\n"
    "ProgramGroup=My App\n"
    "; The wizard pages (1 shows the page). DialogLicense and DialogReadme show\n"
    "; L*.rtf and R*.rtf from this folder, or the defaults.\n"
    "DialogWelcome=1\n"
    "DialogLicense=0\n"
    "DialogReadme=0\n"
    "DialogUserInfo=0\n"
    "DialogDestinationFolder=1\n"
    "DialogProgramGroup=1\n"
    "DialogReady=1\n"
    "DialogFinish=1\n"
    "; Record the installation so that it can be removed again, with an entry\n"
    "; in Add/Remove Programs.\n"
    "Uninstall=1\n"
    "ShowAddRemove=1\n"
    "; 0: install where no earlier installation is found (1 makes an update-only package).\n"
    "DisableUpdate=0\n"
    "MainExecutable=<InstallDir>\\readme.txt\n"
    "; The finish page offers to open the readme.\n"
    "ViewReadme=1\n"
    "ViewReadmeChecked=1\n"
    "ViewReadmeFile=<InstallDir>\\readme.txt\n"
    "\n"
    "; One line per file or folder: destination?size (filled in by mksetup)?exist mode?uninstall.\n"
    "; Exist modes: ";
// The mode names come from the setup's own list.
const char kScriptFiles[] =
    ". A destination\n"
    "; ending in \\ is a folder: it takes every file its [Sources] line names.\n"
    "[Files]\n"
    "0=<InstallDir>\\??";
const char kScriptRest[] =
    "?Yes\n"
    "\n"
    "; Where each [Files] line's files come from, relative to this folder: a file,\n"
    "; a folder (files/: everything in it, subfolders too) or a pattern (docs/*.html).\n"
    "[Sources]\n"
    "0=files/\n"
    "\n"
    "; shortcut*?target*?description*?arguments*?start-in folder*?icon file*?icon index*?show "
    "mode\n"
    "[Shortcuts]\n"
    "0=<ProgramGroup>\\My App.lnk*?<InstallDir>\\readme.txt*?My App*?*?<InstallDir>*?*?0*?Normal\n"
    "\n"
    "; key*?value name*?REG_SZ, REG_EXPAND_SZ, REG_DWORD or "
    "REG_BINARY*?data*?overwrite*?uninstall\n"
    "[Registry]\n"
    "0=HKEY_CURRENT_USER\\Software\\My Company\\My "
    "App*?InstallDir*?REG_SZ*?<InstallDir>*?Yes*?Yes\n";

// The lines end in CRLF, unlike those of the script: this is the file that gets installed on
// Windows and offered on the finish page.
const char kReadme[] =
    "My App\r\n"
    "\r\n"
    "This file was installed by the starter package. Put your own files into the\r\n"
    "files folder: its line in setup.ini installs all of them.\r\n";

// A new file only: never one that exists, never through a symbolic link.
void Write(const fs::path& p, const char* text) {
    // O_CREAT with O_EXCL makes open fail if the name exists in any form, a symbolic link
    // included, with no gap between test and creation.
    int flags = O_WRONLY | O_CREAT | O_EXCL;
#ifdef O_BINARY
    // Where text mode exists it would turn the "\r\n" of the readme into "\r\r\n".
    flags |= O_BINARY;
#endif
#ifdef O_NOFOLLOW
    flags |= O_NOFOLLOW;
#endif
    int fd = ::open(p.string().c_str(), flags, 0644);
    if (fd < 0) throw BuildError("cannot create " + p.string() + ": " + std::strerror(errno));
    size_t left = std::strlen(text);
    while (left > 0) {
        // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
        auto n = ::write(fd, text, static_cast<unsigned>(left));
        if (n <= 0) {
            ::close(fd);
            throw BuildError("cannot write " + p.string());
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close.
    if (::close(fd) != 0) throw BuildError("cannot write " + p.string());
}

}  // namespace

// Throws BuildError on any failure and does not remove what was created up to then.
void WriteStarterProject(const std::string& dir) {
    fs::path root = dir;
    std::error_code ec;
    // Only a new or empty folder: nothing of a project that is there is
    // replaced, and no link that lies there is followed.
    if (fs::symlink_status(root, ec).type() != fs::file_type::not_found) {
        // A link to nothing counts as existing in the test above and is refused here, since
        // is_directory looks at its target.
        if (!fs::is_directory(root, ec))
            throw BuildError(dir +
                             " exists already and is not a folder; mksetup new writes "
                             "into a new or empty folder");
        std::vector<std::string> names;
        for (const auto& de : fs::directory_iterator(root, ec))
            names.push_back(de.path().filename().string());
        // If the folder cannot be listed, names is empty as well, so this must come before the
        // test for an empty folder.
        if (ec) throw BuildError("cannot list " + dir + ": " + ec.message());
        // Sorted so that the message does not depend on directory order. It names three entries at
        // most: a, b, c and d are shown as "a, b, c, ...".
        std::sort(names.begin(), names.end());
        std::string held;
        for (size_t i = 0; i < names.size() && i < 3; ++i) held += (i ? ", " : "") + names[i];
        if (!names.empty())
            throw BuildError(dir + " exists already and is not empty (it holds " + held +
                             (names.size() > 3 ? ", ..." : "") +
                             "); mksetup new writes only into a new or empty folder, and leaves "
                             "this one as it is");
    } else {
        // Creates missing parent folders too.
        fs::create_directories(root, ec);
        if (ec) throw BuildError("cannot create " + dir + ": " + ec.message());
    }
    fs::path files = root / "files";
    // create_directory returns false without an error if the folder is there already, so both
    // results are tested; this catches one that appeared after the check above.
    if (!fs::create_directory(files, ec) || ec)
        throw BuildError("cannot create " + files.string() + ": " +
                         (ec ? ec.message() : std::string("it exists")));
    Write(files / "readme.txt", kReadme);
    // The pieces only fit in this order, as two of them end in an open line. The mode names come
    // from the same functions as the setup's own, so the example cannot name a mode under another
    // spelling.
    const std::string script = kScript + sk::ExistModeList() + kScriptFiles +
                               sk::ExistModeName(sk::ExistMode::OverwriteIfNewer) + kScriptRest;
    // Written last, so a failure before this point leaves no setup.ini behind that looks like a
    // finished project.
    Write(root / "setup.ini", script.c_str());
}

}  // namespace mksetup
