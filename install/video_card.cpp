// Telling the video cards apart through the video BIOS, the BIOS data area,
// the monochrome status port and display memory, and advising a display mode.
// The first test that succeeds decides; a BIOS that does not know a call
// leaves the registers as they were, which every test reads as "no".
#include "install/video_card.h"

#include "install/text_screen.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"

const char kCardNames[8][21] = {"MDA", "Hercules", "VGA", "EGA", "MCGA", "Plantronics", "CGA", "Onbekend"};

namespace {

constexpr uint16_t kMonochromeCrtc     = 0x3B4;
constexpr uint16_t kColourCrtc         = 0x3D4;
constexpr uint16_t kMonoStatus         = 0x3BA;
constexpr uint16_t kHerculesConfig     = 0x3BF;
constexpr uint16_t kColourMode         = 0x3D8;
constexpr uint16_t kPlantronicsControl = 0x3DD;

Registers VideoCall(uint16_t ax, uint16_t bx, uint16_t cx) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    CallBios(kBiosVideo, r);
    return r;
}

// The memory check at B000h: with 64 KB, offsets 3FFFh and 7FFFh are
// different bytes, so incrementing one is not seen at the other.
bool HerculesMemoryCheck() {
    const uint8_t upper = PeekByte(0xB000, 0x7FFF);
    const uint8_t kept  = PeekByte(0xB000, 0x3FFF);
    PokeByte(0xB000, 0x3FFF, static_cast<uint8_t>(kept + 1));
    const bool differ = PeekByte(0xB000, 0x3FFF) != upper;
    PokeByte(0xB000, 0x3FFF, kept);
    return differ;
}

// Bit 7 of 3BAh changes with the retrace on a Hercules card (256 rounds of 64 reads).
bool RetraceBitChanges() {
    const uint8_t kept = PortIn(kMonoStatus) & 0x80;
    for (int round = 0; round < 256; ++round)
        for (int read = 0; read < 64; ++read)
            if ((PortIn(kMonoStatus) & 0x80) != kept) return true;
    return false;
}

bool HerculesHardware() {
    if (!RetraceBitChanges()) return false;
    if (HerculesMemoryCheck()) return true;
    PortOut(kHerculesConfig, 0x01);  // allow graphics, which brings the second 32 KB on some cards
    return HerculesMemoryCheck();
}

uint32_t SwappedLowWord(uint32_t value) {
    const uint16_t low = static_cast<uint16_t>(value & 0xFFFF);
    return static_cast<uint16_t>(low << 8 | low >> 8);
}

void WriteLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ScreenLine(line);
}

// Classes 2 and 3: the monitor and the memory as the EGA information call gives them.
void ShowEgaAdvice() {
    const Registers r = VideoCall(0x1200, 0x0010, 0);
    if (HighByte(r.bx) & 0x01) {
        ScreenLine("In de EGA mode werkt Zandloop niet met een monochrome monitor.");
        if (HerculesTest())
            ScreenLine("Omdat uw EGA videokaart Hercules compatibel is kunt u voor optie 1 kiezen.");
        else
            WriteLines(
                {"Omdat uw videokaart NIET Hercules compatibel is", "kunt u Zandloop niet gebruiken."});
    } else if (LowByte(r.bx) != 0) {
        ScreenLine("U kunt dus het beste voor keuze 5 (EGA) kiezen.");
    } else {
        WriteLines({"In de EGA mode is voor Zandloop minimaal 128K RAM nodig.",
                    "Uw videokaart heeft slechts 64K RAM, u moet Zandloop dus als CGA kaart",
                    "gebruiken. Kies tussen opties 2 en 3."});
    }
}

}  // namespace

bool HerculesTest() {
    const bool equipment = (BiosEquipmentWord() & 0x30) == 0x30;
    const bool hardware  = HerculesHardware();  // carried out whatever the equipment says
    return equipment && hardware;
}

bool PlantronicsTest() {
    const uint8_t m = PeekByte(kBiosDataSegment, kBdaCrtModeControl);
    PortOut(kColourMode, static_cast<uint8_t>((m & 0xE0) | 0x23));
    PortOut(kPlantronicsControl, 0x10);
    const uint32_t v = PeekDword(0xB800, 0x0000);
    uint32_t w       = SwappedLowWord(0u - v);
    // A test value equal to what B800h holds (a cleared screen gives 0 for both)
    // reads back the same through a CGA's mirror as from a second plane: take
    // one that differs, so a plain CGA is not taken for a Plantronics.
    if (w == v) w = v ^ 0x5AA5;
    PokeDword(0xBC00, 0x0000, w);
    const bool secondPlane = PeekDword(0xBC00, 0x0000) == w && PeekDword(0xB800, 0x0000) == v;
    if (!secondPlane) PokeDword(0xB800, 0x0000, v);
    PortOut(kColourMode, m);  // 3DDh stays at 10h
    return secondPlane;
}

CardClass DetectVideoCard() {
    const uint16_t crtc = PeekWord(kBiosDataSegment, kBdaCrtcBase);
    if (LowByte(VideoCall(0x1C00, 0, 0xFFFF).ax) == 0x1C) return kCardVga;
    const Registers ega = VideoCall(0x1200, 0x0010, 0xFFFF);
    if (HighByte(ega.bx) <= 1 && ega.cx != 0xFFFF) return kCardEga;
    // The video-addressing call, with BH as the EGA call left it.
    if (LowByte(VideoCall(0x1200, MakeWord(HighByte(ega.bx), 0x32), 0).ax) == 0x12) return kCardMcga;
    if (crtc == kMonochromeCrtc) return HerculesTest() ? kCardHercules : kCardMda;
    if (crtc == kColourCrtc) return PlantronicsTest() ? kCardPlantronics : kCardCga;
    return kCardUnknown;
}

void ShowVideoVerdict() {
    ScreenLine("");
    const CardClass card = DetectVideoCard();
    ScreenText("U heeft een ");
    ScreenText(kCardNames[card]);
    ScreenLine(" videokaart.");
    ScreenLine("");
    switch (card) {
    case kCardMda:
        WriteLines({"De monochrome kaart in uw computer is voor wat betreft Zandloop",
                    "niet genoeg compatibel met de Hercules kaart. U kunt Zandloop",
                    "dus niet monochroom gebruiken."});
        break;
    case kCardHercules:
        WriteLines({"De kaart in uw computer is een Hercules kaart, u kunt dus",
                    "zonder problemen de HERC optie kiezen."});
        break;
    case kCardPlantronics: ScreenLine("U kunt dus het beste voor keuze 4 (Plantronics) kiezen."); break;
    case kCardCga: ScreenLine("Kies tussen opties 2 en 3 voor uw CGA videokaart."); break;
    case kCardUnknown:
        WriteLines({"Het type videokaart in uw computer is onbekend voor wat betreft Zandloop.",
                    "Als Zandloop al werkt dan is in de CGA, CGA/HR of EGA mode."});
        break;
    // An MCGA shows the CGA modes only; its BIOS does not answer the EGA
    // information call, whose unchanged registers would read as an EGA's.
    case kCardMcga:
        ScreenLine("Uw MCGA videokaart kent alleen de CGA modes: kies tussen opties 2 en 3.");
        break;
    case kCardVga:
    case kCardEga: ShowEgaAdvice(); break;
    }
}
