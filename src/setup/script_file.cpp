#include "setup/script_file.h"

#include <cstring>
#include <memory>

#include "base/text_encoding.h"

namespace sk {
namespace {

class ScriptLines : public IniLineSource {
public:
    ScriptLines(FileSystem& fs, SystemQueries& system, std::string path)
        : fs_(fs), system_(system), path_(std::move(path)) {}

    bool LineAt(uint32_t offset, std::string* line) override {
        // Open from the first line on until released: each open and close
        // is a round trip to the server under Wine.
        if (!file_) {
            file_ = fs_.OpenRead(path_);
            size_ = 0;
        }
        line->clear();
        for (uint64_t at = offset;;) {
            if (at - start_ >= size_) {  // before start_ too: unsigned
                // The lines come in the order of the file: a block serves many.
                start_ = at;
                file_->Seek(static_cast<int64_t>(at));
                size_ = file_->Read(block_, sizeof block_);
                if (size_ == 0) return at > offset;
            }
            const char* from = block_ + (at - start_);
            const size_t left = size_ - static_cast<size_t>(at - start_);
            const char* nl = static_cast<const char*>(std::memchr(from, '\n', left));
            line->append(from, nl ? nl : from + left);
            if (offset == 0) utf8_ = StartsWithUtf8Bom(*line);
            if (nl) return true;
            at += left;
        }
    }
    void Release() override { file_.reset(); }
    // Offsets stay those of the bytes: lines are converted only once found.
    std::string Text(const std::string& bytes) override {
        return utf8_ ? bytes : system_.FromAnsi(bytes);
    }

private:
    FileSystem& fs_;
    SystemQueries& system_;
    bool utf8_ = false;  // the file begins with the UTF-8 mark
    const std::string path_;
    std::unique_ptr<InputFile> file_;
    uint64_t start_ = 0;
    size_t size_ = 0;  // bytes of the block that hold the file from start_
    char block_[32768];
};

}  // namespace

bool ReadSetupScript(FileSystem& fs, SystemQueries& system, const std::string& path,
                     IniFile* script) {
    try {
        const std::shared_ptr<IniLineSource> lines(new ScriptLines(fs, system, path));
        const bool read = IniFile::Read("Files", lines, script);
        // Closed while the wizard is shown: a crash there removes the work
        // folder's files by name, which an open file would keep.
        lines->Release();
        return read;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace sk
