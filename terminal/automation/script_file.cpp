// Reading a script file line by line, with the byte offset of every line so
// that labels and HERHAAL can continue reading at a line seen before. A line
// ends at LF (a CR before it is dropped); a Ctrl-Z ends the file, as in a
// DOS text file. A line that is not read whole (the read failed, or it does
// not end within the skip limit) is returned with readFailed set: its caller
// runs nothing of it, and the file ends there.
#include "platform/line_reader.h"
#include "terminal/automation/script.h"

namespace {

constexpr size_t kChunk = 512;
constexpr char kCtrlZ   = 0x1A;

// Makes sure a byte is in the buffer; false at the end of the text.
bool Fill(ScriptFile* file) {
    if (file->next < file->buffer.size()) return true;
    if (file->endOfText) return false;
    file->bufferStart += static_cast<uint32_t>(file->buffer.size());
    file->buffer.resize(kChunk);
    size_t got = 0;
    if (DosRead(file->handle, file->buffer.data(), kChunk, &got) != kDosOk) {
        file->readFailed = true;
        got              = 0;
    }
    file->buffer.resize(got);
    file->next = 0;
    if (got == 0) file->endOfText = true;
    return got > 0;
}

bool NextIsEnd(ScriptFile* file) {
    if (!Fill(file)) return true;
    if (file->buffer[file->next] != kCtrlZ) return false;
    file->endOfText = true;
    file->buffer.resize(file->next);  // nothing after the Ctrl-Z is read
    return true;
}

struct LineSource {
    ScriptFile* file;
    int last = kNoMoreBytes;  // the last byte handed out
};

int NextScriptByte(void* source) {
    auto* from       = static_cast<LineSource*>(source);
    ScriptFile* file = from->file;
    if (!Fill(file)) return file->readFailed ? kByteReadError : kNoMoreBytes;
    from->last = static_cast<uint8_t>(file->buffer[file->next++]);
    return from->last;
}

}  // namespace

bool OpenScriptFile(std::string_view name, ScriptFile* file) {
    *file = ScriptFile{};
    return DosOpen(name, DosOpenMode::kRead, &file->handle) == kDosOk;
}

void CloseScriptFile(ScriptFile* file) {
    if (file->handle >= 0) DosClose(file->handle);
    file->handle = -1;
}

bool ScriptAtEnd(ScriptFile* file) { return NextIsEnd(file); }

bool ReadScriptLine(ScriptFile* file, std::string* line) {
    line->clear();
    if (NextIsEnd(file)) return false;
    LineSource source{file};
    const LineRead read =
        ReadLimitedLine(NextScriptByte, &source, kScriptLineLength, kLineSkipLimit, true, line);
    if (read.textEnded) {
        --file->next;  // the Ctrl-Z stays the end of what is held
        NextIsEnd(file);
    }
    // The last line of a file may end in CR alone.
    if (source.last != '\n' && !read.cut && !line->empty() && line->back() == '\r') line->pop_back();
    // A read that failed, or a line that does not end within far more than any
    // line holds (a binary file, /dev/zero): nothing more is read.
    if (read.end == LineEnd::kError || read.end == LineEnd::kEndless) {
        file->readFailed = true;
        file->buffer.resize(file->next);
        file->endOfText = true;
    }
    return true;
}

uint32_t ScriptPosition(const ScriptFile& file) {
    return file.bufferStart + static_cast<uint32_t>(file.next);
}

void SeekScript(ScriptFile* file, uint32_t position) {
    if (position >= file->bufferStart && position <= file->bufferStart + file->buffer.size()) {
        file->next = position - file->bufferStart;
        if (file->next < file->buffer.size()) return;
    }
    // Outside what is held: read afresh from there.
    file->readFailed = file->readFailed || DosSeek(file->handle, position) != kDosOk;
    file->buffer.clear();
    file->bufferStart = position;
    file->next        = 0;
    file->endOfText   = false;
}
