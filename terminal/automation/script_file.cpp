// Reading a script file line by line, with the byte offset of every line so
// that labels and HERHAAL can continue reading at a line seen before. A line
// ends at LF (a CR before it is dropped); a Ctrl-Z ends the file, as in a
// DOS text file.
#include "terminal/automation/script.h"

namespace {

constexpr size_t kChunk  = 512;
constexpr char kCtrlZ    = 0x1A;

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
    bool cut = false;
    while (!NextIsEnd(file)) {
        const char c = file->buffer[file->next++];
        if (c == '\n') break;
        if (line->size() < kScriptLineLength) line->push_back(c);
        else cut = true;
    }
    // A CR belongs to the line end only when it came right before the LF.
    if (!cut && !line->empty() && line->back() == '\r') line->pop_back();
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
