#include "setup/run_log.h"

#include "platform/system.h"
#include "platform/system_queries.h"

namespace sk {
namespace {

void Digits(std::string& out, int value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
}

}  // namespace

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
    for (int i = 0; i < 10 && !file_; ++i) {
        std::string name = path;
        if (i > 0)
            name = hasExtension ? path.substr(0, dot) + "-" + std::to_string(i) + path.substr(dot)
                                : path + "-" + std::to_string(i);
        fs.RemoveFile(name);
        try {
            file_ = fs.CreateNew(name);
            path_ = name;
        } catch (const FileError&) {
        }
    }
    if (!file_) return false;
    clock_ = &clock;
    Line(program + " log, text in code page " + std::to_string(clock.AnsiCodePage()));
    return IsOpen();
}

void RunLog::Line(const std::string& text) {
    if (!file_) return;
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
        file_->Write(line.data(), line.size());
        file_->Flush();
    } catch (const FileError&) {
        file_.reset();
    }
}

void RunLog::Line(const char* prefix, const std::string& subject) {
    if (file_) Line(prefix + subject);
}

void RunLog::Line(const char* prefix, const std::string& subject, const std::string& detail) {
    if (file_) Line(prefix + subject + ": " + detail);
}

void RunLog::Close() {
    if (!file_) return;
    try {
        file_->Close();
    } catch (const FileError&) {
    }
    file_.reset();
}

}  // namespace sk
