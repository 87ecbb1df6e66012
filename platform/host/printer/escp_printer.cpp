// The emulated 9-pin printer: a byte-at-a-time interpreter, so that a
// command or a bit image may arrive split over any number of writes.
// Pins are 1/72 inch apart (3 sheet dots); each strike is noted where the
// head stood, and its dot's cell is as wide as a single-density column (4
// sheet dots) and as tall as the pin spacing, so that two passes a third of
// a line apart join without a gap.
#include "platform/host/printer/escp_printer.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kLeftMargin      = kPaperDotsPerInchX / 4;
constexpr int kTopOfForm       = kPaperDotsPerInchY / 4;
constexpr int kBottomMargin    = kPaperDotsPerInchY / 4;  // kept below the printout when it is torn off
constexpr int kCharacterWidth  = kPaperDotsPerInchX / 10;
constexpr int kLineCharacters  = 80;
constexpr int kRightEdge       = kLeftMargin + kLineCharacters * kCharacterWidth;
constexpr int kPinPitch        = kPaperDotsPerInchY / 72;
constexpr int kDotWidth        = kStrikeCellWidth;
constexpr int kDotHeight       = kStrikeCellHeight;
constexpr int kGlyphColumnStep = kPaperDotsPerInchX / 60;
constexpr int kTabCharacters   = 8;
constexpr int kMostUntilNul    = 33;  // a tab list: 32 stops and its NUL

constexpr uint8_t kEsc = 0x1B;

// What an ESC command does once its parameters are in.
enum class Action : uint8_t {
    kUnknown,  // ESC and the command byte are dropped
    kIgnore,   // understood, no effect on paper here
    kReset,
    kFeed,
    kReverseFeed,
    kSpacing216,
    kSpacing72,
    kSpacingEighth,
    kSpacingSevenSeventyTwo,
    kSpacingSixth,
    kImage60,         // ESC K
    kImage120,        // ESC L, ESC Y
    kImage240,        // ESC Z
    kSelectImage,     // ESC * m
    kNinePinImage,    // ESC ^ m
    kUntilNul,        // tab lists
    kUserCharacters,  // ESC & 0 n m, then 12 bytes each
    kExtended,        // ESC ( c nL nH, then that many bytes
    kPageLength,      // ESC C n, or ESC C 0 n
    kAbsolute,        // ESC $ n1 n2 (1/60 inch)
    kRelative,        // ESC \ n1 n2 (1/120 inch)
};

struct CommandInfo {
    uint8_t parameters = 0;
    Action action      = Action::kUnknown;
};

constexpr std::array<CommandInfo, 256> kCommands = [] {
    std::array<CommandInfo, 256> table{};
    auto set = [&](const char* codes, uint8_t parameters, Action action) {
        for (const char* c = codes; *c; ++c) table[static_cast<uint8_t>(*c)] = {parameters, action};
    };
    set("<4589EFGHMPgOT#=>\x0E\x0F", 0, Action::kIgnore);
    set("-SWwxkp! RtI%QlN/Us\x19raiqm+", 1, Action::kIgnore);
    set("?ef", 2, Action::kIgnore);
    set(":X", 3, Action::kIgnore);
    table['@']  = {0, Action::kReset};
    table['0']  = {0, Action::kSpacingEighth};
    table['1']  = {0, Action::kSpacingSevenSeventyTwo};
    table['2']  = {0, Action::kSpacingSixth};
    table['J']  = {1, Action::kFeed};
    table['j']  = {1, Action::kReverseFeed};
    table['3']  = {1, Action::kSpacing216};
    table['A']  = {1, Action::kSpacing72};
    table['C']  = {1, Action::kPageLength};
    table['K']  = {2, Action::kImage60};
    table['L']  = {2, Action::kImage120};
    table['Y']  = {2, Action::kImage120};
    table['Z']  = {2, Action::kImage240};
    table['$']  = {2, Action::kAbsolute};
    table['\\'] = {2, Action::kRelative};
    table['*']  = {3, Action::kSelectImage};
    table['^']  = {3, Action::kNinePinImage};
    table['&']  = {3, Action::kUserCharacters};
    table['(']  = {3, Action::kExtended};
    table['D']  = {0, Action::kUntilNul};
    table['B']  = {0, Action::kUntilNul};
    table['b']  = {1, Action::kUntilNul};
    return table;
}();

struct Output {
    SheetOut out;
    void* context;
};

void ClearSheet(EscpPrinter* p) {
    std::fill(p->sheet.strikes.begin(), p->sheet.strikes.begin() + size_t{kPaperWidth} * p->inkedRows,
              uint8_t{0});
    p->inkedRows    = 0;
    p->sheetPrinted = false;
    p->usedHeight   = 0;
}

// A pin strikes at (x, y): a dot whose cell reaches kDotWidth right and kDotHeight down.
void Dot(EscpPrinter* p, int x, int y) {
    if (x < 0 || y < 0 || x >= kRightEdge || y >= kSheetHeight) return;
    const int bottom = std::min(y + kDotHeight, kSheetHeight);
    uint8_t& strikes = p->sheet.strikes[size_t(y) * kPaperWidth + size_t(x)];
    if (strikes < 255) ++strikes;
    p->sheetPrinted = true;
    p->inkedRows    = std::max(p->inkedRows, bottom);
    p->usedHeight   = std::max(p->usedHeight, bottom);
}

// The sheet leaves the printer (when anything is printed on it) and a blank one follows.
void Eject(EscpPrinter* p, const Output& o) {
    if (p->sheetPrinted) {
        p->sheet.height = kSheetHeight;
        o.out(o.context, p->sheet);
        p->sheetsOut = true;
    }
    ClearSheet(p);
}

void Feed(EscpPrinter* p, int dots, const Output& o) {
    p->y += dots;
    while (p->y >= kSheetHeight) {  // fanfold paper: the next sheet follows on
        p->y -= kSheetHeight;
        Eject(p, o);
    }
    p->usedHeight = std::max(p->usedHeight, p->y);
}

void LineFeed(EscpPrinter* p, const Output& o) {
    p->x = kLeftMargin;
    Feed(p, p->lineSpacing, o);
}

void FormFeed(EscpPrinter* p, const Output& o) {
    p->x = kLeftMargin;
    Eject(p, o);
    p->y = kTopOfForm;
}

void PrintCharacter(EscpPrinter* p, uint8_t code, const Output& o) {
    if (p->x + kCharacterWidth > kRightEdge) LineFeed(p, o);  // a full line is printed and fed
    if (const uint8_t* glyph = PrinterGlyph(code)) {
        for (int row = 0; row < 9; ++row)
            for (int dot = 0; dot < 5; ++dot)
                if (glyph[row] & (0x10 >> dot)) Dot(p, p->x + dot * kGlyphColumnStep, p->y + row * kPinPitch);
    }
    p->x += kCharacterWidth;
}

void ControlCode(EscpPrinter* p, uint8_t code, const Output& o) {
    switch (code) {
    case 0x08:  // BS
        if (p->x - kCharacterWidth >= kLeftMargin) p->x -= kCharacterWidth;
        break;
    case 0x09: {  // HT: the next of the stops every 8 characters
        const int next = ((p->x - kLeftMargin) / kCharacterWidth / kTabCharacters + 1) * kTabCharacters;
        if (next < kLineCharacters) p->x = kLeftMargin + next * kCharacterWidth;
        break;
    }
    case 0x0A:
    case 0x0B: LineFeed(p, o); break;  // VT without vertical tabs set is a line feed
    case 0x0C: FormFeed(p, o); break;
    case 0x0D: p->x = kLeftMargin; break;
    default: break;  // BEL, SO, SI, DC2, DC4, CAN and the rest: nothing on paper
    }
}

// Starts a bit image of count columns of columnBytes bytes each.
void StartImage(EscpPrinter* p, size_t count, int columnBytes, int columnDots) {
    p->dataLeft         = count * static_cast<size_t>(columnBytes == 0 ? 1 : columnBytes);
    p->dataColumnBytes  = columnBytes;
    p->dataColumnDots   = columnDots;
    p->dataByteInColumn = 0;
    p->state            = p->dataLeft > 0 ? EscpState::kData : EscpState::kText;
}

void SkipData(EscpPrinter* p, size_t count) { StartImage(p, count, 0, 0); }

// Columns of ESC * m, as near as the sheet's 240 dots an inch allow.
void SelectImage(EscpPrinter* p, uint8_t mode, size_t count) {
    static constexpr int kDots[8] = {4, 2, 2, 1, 3, 3, 3, 2};  // 60, 120, 120, 240, 80, 72, 90, 144 dpi
    if (mode < 8) StartImage(p, count, 1, kDots[mode]);
    else if (mode >= 32 && mode < 64) SkipData(p, count * 3);  // 24-pin modes
    else if (mode >= 64) SkipData(p, count * 6);               // 48-pin modes
    else SkipData(p, count);
}

void Execute(EscpPrinter* p, const Output& o) {
    const uint8_t* a   = p->parameters;
    const size_t count = a[p->command == '*' || p->command == '^' ? 1 : 0] +
                         256u * a[p->command == '*' || p->command == '^' ? 2 : 1];
    p->state = EscpState::kText;
    switch (kCommands[p->command].action) {
    case Action::kReset: {
        const int y    = p->y;
        p->x           = kLeftMargin;
        p->lineSpacing = 36;
        p->y           = y;
        break;
    }
    case Action::kFeed: Feed(p, a[0], o); break;
    case Action::kReverseFeed: p->y = std::max(0, p->y - a[0]); break;
    case Action::kSpacing216: p->lineSpacing = a[0]; break;
    case Action::kSpacing72: p->lineSpacing = std::min<int>(a[0], 85) * kPinPitch; break;
    case Action::kSpacingEighth: p->lineSpacing = kPaperDotsPerInchY / 8; break;
    case Action::kSpacingSevenSeventyTwo: p->lineSpacing = 7 * kPinPitch; break;
    case Action::kSpacingSixth: p->lineSpacing = kPaperDotsPerInchY / 6; break;
    case Action::kImage60: StartImage(p, count, 1, 4); break;
    case Action::kImage120: StartImage(p, count, 1, 2); break;
    case Action::kImage240: StartImage(p, count, 1, 1); break;
    case Action::kSelectImage: SelectImage(p, a[0], count); break;
    case Action::kNinePinImage: StartImage(p, count, 2, a[0] == 0 ? 4 : 2); break;
    case Action::kUntilNul:
        p->untilNulLeft = kMostUntilNul;
        p->state        = EscpState::kUntilNul;
        break;
    case Action::kUserCharacters:
        if (a[2] >= a[1]) SkipData(p, (a[2] - a[1] + 1u) * 12u);
        break;
    case Action::kExtended: SkipData(p, a[1] + 256u * a[2]); break;
    case Action::kAbsolute:
        p->x = std::min(kLeftMargin + static_cast<int>(count) * kDotWidth, kRightEdge);
        break;
    case Action::kRelative: {
        const auto move = static_cast<int16_t>(static_cast<uint16_t>(count));
        p->x            = std::clamp(p->x + move * (kPaperDotsPerInchX / 120), kLeftMargin, kRightEdge);
        break;
    }
    default: break;
    }
}

void ImageByte(EscpPrinter* p, uint8_t byte) {
    --p->dataLeft;
    if (p->dataLeft == 0) p->state = EscpState::kText;
    if (p->dataColumnBytes == 0) return;
    p->column[p->dataByteInColumn++] = byte;
    if (p->dataByteInColumn < p->dataColumnBytes) return;
    p->dataByteInColumn = 0;
    for (int pin = 0; pin < 8; ++pin)
        if (p->column[0] & (0x80 >> pin)) Dot(p, p->x, p->y + pin * kPinPitch);
    if (p->dataColumnBytes == 2 && (p->column[1] & 0x80)) Dot(p, p->x, p->y + 8 * kPinPitch);
    p->x = std::min(p->x + p->dataColumnDots, kRightEdge);
}

void Byte(EscpPrinter* p, uint8_t byte, const Output& o) {
    switch (p->state) {
    case EscpState::kText:
        if (byte == kEsc) p->state = EscpState::kCommand;
        else if (byte < 0x20) ControlCode(p, byte, o);
        else if (byte != 0x7F) PrintCharacter(p, byte, o);
        return;
    case EscpState::kCommand:
        p->command          = byte;
        p->parametersWanted = kCommands[byte].parameters;
        p->parametersHeld   = 0;
        p->state            = EscpState::kParameters;
        if (p->parametersWanted == 0) Execute(p, o);
        return;
    case EscpState::kParameters:
        p->parameters[p->parametersHeld++] = byte;
        if (p->command == 'C' && p->parametersHeld == 1 && byte == 0) p->parametersWanted = 2;  // ESC C 0 n
        if (p->parametersHeld == p->parametersWanted) Execute(p, o);
        return;
    case EscpState::kData: ImageByte(p, byte); return;
    case EscpState::kUntilNul:
        if (byte == 0 || --p->untilNulLeft == 0) p->state = EscpState::kText;
        return;
    }
}

}  // namespace

void EscpStart(EscpPrinter* printer) {
    std::vector<uint8_t> strikes = std::move(printer->sheet.strikes);
    *printer                     = EscpPrinter{};
    strikes.assign(size_t{kPaperWidth} * kSheetHeight, 0);
    printer->sheet.strikes = std::move(strikes);
    printer->x             = kLeftMargin;
    printer->y             = kTopOfForm;
}

void EscpFeed(EscpPrinter* printer, const uint8_t* bytes, size_t count, SheetOut out, void* context) {
    const Output o{out, context};
    if (count > 0) printer->anyOutput = true;
    for (size_t i = 0; i < count; ++i) Byte(printer, bytes[i], o);
}

void EscpFinish(EscpPrinter* printer, SheetOut out, void* context) {
    if (printer->sheetPrinted || (printer->anyOutput && !printer->sheetsOut)) {
        printer->sheet.height =
            std::min(kSheetHeight, std::max(printer->usedHeight, printer->y) + kBottomMargin);
        out(context, printer->sheet);
        printer->sheet.height = kSheetHeight;
        printer->sheetsOut    = true;
    }
    ClearSheet(printer);
}
