#include "setup/run_log.h"

#include "base/text_encoding.h"
#include "base/win_path.h"
#include "platform/system.h"
#include "platform/system_queries.h"

namespace sk {

struct RunLog::Out {
    std::unique_ptr<OutputFile> file;
    bool utf8 = false;  // in UTF-8 after the mark, not in the code page
};

namespace {

void Digits(std::string& out, int value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
}

std::string CodePageWords(SystemQueries& system) {
    return "text in code page " + std::to_string(system.AnsiCodePage());
}

}  // namespace

void RunLog::SwitchToUtf8() {
    // The lines so far fit the code page: read back, they are the same text.
    std::string bytes;
    if (!ReadWholeFile(*fs_, path_, &bytes)) throw FileError("cannot read " + path_);
    std::string text = kUtf8Bom + clock_->FromAnsi(bytes);
    const std::string was = CodePageWords(*clock_);
    const size_t at = text.find(was);  // in the first line
    // "text in UTF-8 (ANSI code page 1252)"
    if (at != std::string::npos)
        text.replace(at, was.size(), "text in UTF-8 (ANSI " + was.substr(8) + ")");
    out_->file->SetSize(0);
    out_->file->Write(text.data(), text.size());
    out_->utf8 = true;
}

std::string DefaultLogPath(FileSystem& fs, const char* fallback) {
    std::string name = NameOf(fs.ProgramPath());
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) name = fallback;
    return fs.TempPath() + name + ".log";
}

std::string OneLine(const std::string& text) {
    std::string out;
    bool inBreak = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            inBreak = true;
            continue;
        }
        if (inBreak && !out.empty()) out += " | ";
        inBreak = false;
        out += c;
    }
    return out;
}

bool RunLog::Open(FileSystem& fs, SystemQueries& clock, const std::string& path,
                  const std::string& program) {
    Close();
    // The setup runs as administrator, often as the system account, and the
    // log's folder may be one that others can write to (the temporary
    // folder): whatever has the name is removed, and the log made anew where
    // nothing is, so that a link planted under the name is never written
    // through. A name that stays taken gives way to "name-1.log" and on.
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && path.find('\\', dot) == std::string::npos;
    std::unique_ptr<OutputFile> file;
    for (int i = 0; i < 10 && !file; ++i) {
        std::string name = path;
        if (i > 0)
            name = hasExtension ? path.substr(0, dot) + "-" + std::to_string(i) + path.substr(dot)
                                : path + "-" + std::to_string(i);
        fs.RemoveFile(name);
        try {
            file = fs.CreateNew(name);
            path_ = name;
        } catch (const FileError&) {
        }
    }
    if (!file) return false;
    out_ = std::make_shared<Out>();
    out_->file = std::move(file);
    fs_ = &fs;
    clock_ = &clock;
    Line(program + " log, " + CodePageWords(clock));
    return IsOpen();
}

void RunLog::Line(const std::string& text) {
    if (!out_) return;
    int y, mo, d, h, mi, s, ms;
    clock_->LocalDate(&y, &mo, &d);
    clock_->LocalTime(&h, &mi, &s, &ms);
    std::string line;
    line.reserve(text.size() + 26);
    Digits(line, y, 4);
    line += '-';
    Digits(line, mo, 2);
    line += '-';
    Digits(line, d, 2);
    line += ' ';
    Digits(line, h, 2);
    line += ':';
    Digits(line, mi, 2);
    line += ':';
    Digits(line, s, 2);
    line += '.';
    Digits(line, ms, 3);
    line += ' ';
    line += OneLine(text);
    line += "\r\n";
    try {
        std::string ansi;
        if (!out_->utf8 && !clock_->ToAnsi(line, &ansi)) SwitchToUtf8();
        const std::string& bytes = out_->utf8 ? line : ansi;
        out_->file->Write(bytes.data(), bytes.size());
        out_->file->Flush();
    } catch (const FileError&) {
        out_.reset();
    }
}

void RunLog::Line(const char* prefix, const std::string& subject) {
    if (out_) Line(prefix + subject);
}

void RunLog::Line(const char* prefix, const std::string& subject, const std::string& detail) {
    if (out_) Line(prefix + subject + ": " + detail);
}

void RunLog::Close() {
    if (!out_) return;
    try {
        out_->file->Close();
    } catch (const FileError&) {
    }
    out_.reset();
}

}  // namespace sk
