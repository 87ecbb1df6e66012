// BLADCONV: converts a Zandloop page file into text with ANSI colours.
// Messages go to the console device; the converted text to the output name,
// or to standard output when there is none.
#include <string>
#include <vector>

#include "pageconv/command_line.h"
#include "pageconv/page_text.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

constexpr size_t kReadChunkRows = 1638;  // about 64 KB of rows a read
constexpr size_t kWriteChunk    = 1 << 16;

// A failed file operation ends the program with the run-time library's report.
[[noreturn]] void RuntimeError(int error) {
    ConsoleWriteLine("Runtime error " + std::to_string(error));
    ExitProgram(error);
}

void Check(int error) {
    if (error != kDosOk) RuntimeError(error);
}

void ShowBanner() {
    ConsoleWriteLine("BLADCONV --- vrije Zandloop-uitgave, geschreven door het Zandloop-team");
    ConsoleWriteLine("Zandloop paginabestand omzetten in een ASCII bestand met ANSI kleuren");
    ConsoleWriteLine("");
}

void ShowUsage() {
    ConsoleWriteLine("Geef twee filenamen op: een invoerfile en een uitvoerfile.");
    ConsoleWriteLine("Eventueel ook nog de -B (blockgrafic), -X (expand) of -A (ASCII) switches.");
    ConsoleWriteLine("Gebruik -E (no Eol) voor correcte uitvoer van expanded (-X) naar het scherm.");
    ConsoleWriteLine("Gebruik -U (UTF-8) voor uitvoer in UTF-8, met de moza\213eken als sextant-tekens.");
    ConsoleWriteLine("Een parameter met / is een switch als er een letter volgt (of /B en een teken),");
    ConsoleWriteLine("anders een naam, zoals /home/pagina.txt.");
}

struct Output {
    DosHandle handle = -1;
    std::string pending;
};

void Flush(Output& output) {
    if (output.pending.empty()) return;
    Check(DosWrite(output.handle, output.pending.data(), output.pending.size()));
    output.pending.clear();
}

// The file in pieces of whole rows; a piece shorter than a row left at the end is ignored.
void ConvertFile(DosHandle input, const ConversionSettings& settings, Output& output) {
    ExpandedState expanded;
    std::vector<uint8_t> buffer(kReadChunkRows * kRowBytes);
    size_t kept = 0;
    for (;;) {
        size_t got = 0;
        Check(DosRead(input, buffer.data() + kept, buffer.size() - kept, &got));
        const size_t filled = kept + got;
        const size_t whole  = filled / kRowBytes * kRowBytes;
        ConvertRows(buffer.data(), whole, settings, expanded, output.pending);
        if (output.pending.size() >= kWriteChunk) Flush(output);
        kept = filled - whole;
        for (size_t i = 0; i < kept; ++i) buffer[i] = buffer[whole + i];
        if (got == 0) break;
    }
}

}  // namespace

int ProgramMain(int argc, char** argv) {
    ConsoleUseStandardError(true);  // standard output may carry the converted text
    ShowBanner();
    if (argc < 2) {
        ShowUsage();
        return 0;
    }
    ConverterCommandLine commandLine;
    for (int i = 1; i < argc; ++i) commandLine.parameters.emplace_back(argv[i]);

    std::string inputName, outputName;
    if (NextName(commandLine, false, &inputName) != ScanResult::kName) return 0;
    if (inputName.empty()) {
        ConsoleWriteLine("Geef een bronbestand op");
        return 0;
    }
    inputName       = WithDefaultExtension(inputName);
    DosHandle input = -1;
    Check(DosOpen(inputName, DosOpenMode::kRead, &input));

    if (NextName(commandLine, false, &outputName) != ScanResult::kName) return 0;
    // Creating the output empties it, so an output that is the input itself would
    // destroy the page file before a byte of it was read.
    if (!outputName.empty() && DosSameFile(inputName, outputName)) {
        ConsoleWriteLine("Het uitvoerbestand is het invoerbestand zelf: er is niets omgezet.");
        DosClose(input);
        return 0;
    }
    Output output;
    if (outputName.empty()) output.handle = kDosStandardOutput;
    else Check(DosOpen(outputName, DosOpenMode::kCreate, &output.handle));

    if (commandLine.position < commandLine.parameters.size()) {
        std::string extra;
        if (NextName(commandLine, true, &extra) != ScanResult::kName) return 0;
    }
    ConvertFile(input, commandLine.settings, output);
    Flush(output);
    if (output.handle != kDosStandardOutput) Check(DosClose(output.handle));
    Check(DosClose(input));
    return 0;
}
