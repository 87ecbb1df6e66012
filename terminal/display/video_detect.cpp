// Picking the video mode from the adapter, and the start-up check that the
// chosen mode fits it.
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "terminal/common/settings.h"
#include "terminal/common/video_mode.h"
#include "terminal/display/graphics.h"

namespace {

constexpr uint16_t kMonochromeCrtc = 0x3B4;
constexpr uint16_t kColourCrtc     = 0x3D4;

uint16_t CrtcBase() { return PeekWord(kBiosDataSegment, kBdaCrtcBase); }

// INT 10h AX=1C00h (state size, VGA): AL = 1Ch when supported.
bool AnswersStateSize() {
    Registers r;
    r.ax = 0x1C00;
    r.cx = 0xFFFF;
    CallBios(kBiosVideo, r);
    return LowByte(r.ax) == 0x1C;
}

// INT 10h AX=1200h BL=32h (video addressing, MCGA and VGA): AL = 12h when supported.
bool AnswersVideoAddressing() {
    Registers r;
    r.ax = 0x1200;
    r.bx = 0x0032;
    CallBios(kBiosVideo, r);
    return LowByte(r.ax) == 0x12;
}

uint16_t SwappedBytes(uint16_t w) { return static_cast<uint16_t>(w << 8 | w >> 8); }

// A ColorPlus in its 16-colour mode keeps a second plane at BC00h; on a plain
// CGA, BC00h mirrors B800h, so writing there changes the first display word.
bool HasSecondPlane() {
    const uint8_t modeControl = PeekByte(kBiosDataSegment, kBdaCrtModeControl);
    PortOut(0x3D8, static_cast<uint8_t>((modeControl & 0xE0) | 0x23));
    PortOut(0x3DD, 0x10);
    const uint32_t v = PeekDword(0xB800, 0);
    uint32_t t       = SwappedBytes(static_cast<uint16_t>((0u - v) & 0xFFFF));
    // When the probe would equal what is there already (a zeroed screen), a write
    // through a mirror could not be told apart; take a value that differs.
    if (t == v) t = v ^ 0x5AA5;
    PokeDword(0xBC00, 0, t);
    const bool secondPlane = PeekDword(0xBC00, 0) == t && PeekDword(0xB800, 0) == v;
    if (!secondPlane) PokeDword(0xB800, 0, v);
    PortOut(0x3D8, modeControl);
    return secondPlane;
}

// The Hercules memory test: with 64 KB, B000:7FFF and B000:3FFF are different bytes.
bool HerculesMemoryAnswers() {
    const uint8_t upper = PeekByte(0xB000, 0x7FFF);
    const uint8_t kept  = PeekByte(0xB000, 0x3FFF);
    PokeByte(0xB000, 0x3FFF, static_cast<uint8_t>(kept + 1));
    const bool differ = upper != PeekByte(0xB000, 0x3FFF);
    PokeByte(0xB000, 0x3FFF, kept);
    return differ;
}

// The vertical retrace bit (bit 7 of 3BAh) changes on a Hercules card, never on a missing one.
bool HerculesPresent() {
    const uint8_t start = PortIn(0x3BA) & 0x80;
    bool changed        = false;
    for (int i = 0; i < 256 * 64 && !changed; ++i) changed = (PortIn(0x3BA) & 0x80) != start;
    if (!changed) return false;
    if (HerculesMemoryAnswers()) return true;
    PortOut(0x3BF, 1);  // allow graphics, which maps the second 32 KB on some cards
    return HerculesMemoryAnswers();
}

// The EGA information call's answer: whether an EGA BIOS answered, which
// monitor it drives and how much display memory it has.
struct EgaAnswer {
    bool answered          = false;
    bool monochromeMonitor = false;
    bool only64Kb          = false;
};

EgaAnswer AskEgaInformation() {
    Registers r;
    r.ax = 0x1200;
    r.bx = 0x0010;
    r.cx = 0xFFFF;
    CallBios(kBiosVideo, r);
    EgaAnswer answer;
    answer.answered          = HighByte(r.bx) <= 1 && r.cx != 0xFFFF;
    answer.monochromeMonitor = answer.answered && (HighByte(r.bx) & 1) != 0;
    answer.only64Kb          = answer.answered && LowByte(r.bx) == 0;
    return answer;
}

// The stand-in PC's card comes from its machine profile: after the refusal,
// one line naming the setting of it that gives what the mode needs.
struct ProfileSetting {
    std::string key;
    std::string value;
};

std::string SettingHint(const ProfileSetting& setting) {
    const std::string file   = Profile().sourceFile.empty() ? "machine.ini" : Profile().sourceFile;
    const std::string orAuto = setting.key == "video" ? " (of \"auto\")" : "";
    return "Op deze pc: \"[machine] " + setting.key + " = " + setting.value + "\"" + orAuto + " in " + file +
           ", of PC_SET=machine." + setting.key + "=" + setting.value;
}

// The card `video = auto` gives for the mode.
ProfileSetting CardForMode() {
    VideoAdapter card = VideoAdapter::kVga;
    VideoAdapterForModeWord(ModeName(settings.videoMode), &card);
    return {"video", VideoAdapterProfileName(card)};
}

bool ProfileCardIsEgaFamily() {
    return Profile().video == VideoAdapter::kEga || Profile().video == VideoAdapter::kVga;
}

// A Hercules in the profile that fails the test does so by one of its own settings.
ProfileSetting HerculesSetting() {
    if (Profile().video == VideoAdapter::kHercules) {
        if (Profile().herculesRetrace == false) return {"hercules_retrace", "on"};
        if (Profile().switchesMonochrome == false) return {"video_switches", "mono"};
    }
    return CardForMode();
}

// An EGA or VGA on a monochrome monitor shows the colour modes once the
// monitor is a colour one (PLAN's colours still need the Plantronics card).
ProfileSetting ColourSetting() {
    if (ProfileCardIsEgaFamily() && Profile().egaMonochromeMonitor && settings.videoMode != PLAN)
        return {"ega_monitor", "color"};
    return CardForMode();
}

[[noreturn]] void RefuseMode(const char* first, const char* second, const char* third,
                             const ProfileSetting& setting) {
    ConsoleWriteLine(first);
    ConsoleWriteLine(second);
    ConsoleWriteLine(third);
    ConsoleWriteLine(SettingHint(setting));
    ExitProgram(0);
}

}  // namespace

// An MCGA answers only the video-addressing call and a 64 KB EGA cannot hold
// the 640 x 350 picture: both show the CGA modes, not EGA.
void DetectVideoMode() {
    const uint16_t crtc = CrtcBase();
    const EgaAnswer ega = AskEgaInformation();
    if (AnswersStateSize() || (ega.answered && !ega.only64Kb)) {
        settings.videoMode = EGA;
    } else if (ega.answered || AnswersVideoAddressing()) {
        settings.videoMode = CGA;
    } else if (crtc == kMonochromeCrtc) {
        settings.videoMode = HERC;
    } else if (crtc == kColourCrtc) {
        settings.videoMode = HasSecondPlane() ? PLAN : CGA;
    }
}

// Beside the monochrome and colour checks, the cards that pass them but
// cannot show the mode: an EGA driving the monochrome monitor has no Hercules
// graphics (even when its status port copies the Hercules retrace bit), and
// EGA mode needs an EGA BIOS with at least 128 KB.
void CheckVideoCard() {
    if (settings.videoMode == HERC) {
        const bool monochromeAdapter = (BiosEquipmentWord() & 0x30) == 0x30;
        if (!monochromeAdapter || !HerculesPresent())
            RefuseMode("Voor deze videomode is een Hercules kaart noodzakelijk.",
                       "Controleer of uw grafische kaart wel in de Hercules mode staat of",
                       "gebruik een van de kleurenkaart modes EGA, PLAN, CGA of CGAHR.", HerculesSetting());
        if (AskEgaInformation().monochromeMonitor)
            RefuseMode("Voor deze videomode is een Hercules kaart noodzakelijk.",
                       "Uw EGA videokaart is wel Hercules compatibel, maar kent geen Hercules",
                       "grafische mode. Sluit een kleurenmonitor aan of gebruik een Hercules kaart.",
                       CardForMode());
        return;
    }
    if (CrtcBase() == kMonochromeCrtc)
        RefuseMode("Voor deze videomode is een kleurenkaart noodzakelijk.",
                   "Controleer of uw grafische kaart wel in de kleuren mode staat of",
                   "gebruik de HERC optie als u een Hercules videokaart heeft.", ColourSetting());
    if (settings.videoMode != EGA) return;
    const EgaAnswer ega = AskEgaInformation();
    if (!ega.answered)
        RefuseMode("Voor deze videomode is een EGA of VGA kaart noodzakelijk.",
                   "Controleer of uw grafische kaart wel een EGA kaart is of",
                   "gebruik een van de kleurenkaart modes PLAN, CGA of CGAHR.", CardForMode());
    if (ega.only64Kb)
        RefuseMode("In de EGA mode is voor Zandloop minimaal 128K RAM nodig.",
                   "Uw videokaart heeft slechts 64K RAM, gebruik Zandloop dus",
                   "in een van de kleurenkaart modes CGA of CGAHR.", {"ega_memory", "256"});
}
