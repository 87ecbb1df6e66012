#include "install/screens.h"

#include <initializer_list>
#include <string>

#include "install/banner.h"
#include "install/batch_file.h"
#include "install/choose_item.h"
#include "install/closing_notice.h"
#include "install/serial_ports.h"
#include "install/text_screen.h"
#include "install/video_card.h"
#include "platform/dos.h"

namespace {

void Lines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ScreenLine(line);
}

// A heading in high intensity; the later screens leave an empty line under it.
void Heading(const char* text, bool emptyLineAfter) {
    ScreenClear();
    ScreenHighLine(text);
    if (emptyLineAfter) ScreenLine("");
}

// A failed file operation ends the program with the run-time library's report.
[[noreturn]] void RuntimeError(int error) {
    ScreenLine("");
    ScreenLine("Runtime error " + std::to_string(error));
    ExitProgram(error);
}

void InterspeederScreen(InstallAnswers& answers) {
    ScreenHighLine("TYPE VAN DE INTERSPEEDER");
    ScreenLine("");
    Lines({"Om met een 75 Baud kanaal te kunnen werken is er een interspeeder nodig.",
           "Zandloop heeft een software interspeeder ingebouwd, maar het is ook mogelijk",
           "om een hardware interspeeder te gebruiken.", "",
           "Er zijn hardware interspeeders die wel een CTS afgeven en er zijn er",
           "die geen CTS signaal afgeven.", ""});
    const int cts = ClearToSendOf(answers.port);
    ScreenLine("Op dit moment staat CTS van COM" + std::to_string(answers.port) + ": op " +
               std::to_string(cts) + ". Dat wil zeggen dat het modem");
    if (cts == 0) ScreenText("niet ");
    ScreenLine("gereed is om karakters te ontvangen.");
    if (cts == 0)
        Lines({"", "Staat uw modem nu aan dan wil dat waarschijnlijk zeggen dat u",
               "het CTS signaal van uw modem niet kunt gebruiken."});
    answers.interspeeder =
        ChooseItem("Welk type interspeeder wilt u gebruiken?", "Software interspeeder (PTT viditel modem)$"
                                                               "Hardware interspeeder (CTS wel gebruiken)$"
                                                               "Hardware interspeeder (CTS niet gebruiken)");
}

}  // namespace

void OpeningScreen(InstallAnswers& answers) {
    ScreenClear();
    ShowBanner();
    ScreenHighLine(std::string(28, ' ') + "Installeren van Zandloop");
    Lines({"", "Dit programma helpt u een batch-file aan te maken om Zandloop te gebruiken",
           "op uw modem en computer. Dit programma is ook bedoeld voor ongeduldige mensen",
           "die uit princype nooit eerst een handleiding lezen.", "",
           "Loopt uw computer vast bij het automatisch vaststellen van de grafische kaart,",
           "herstart dan INSTALL en kies 2.", "",
           "Is dit de eerste keer dat u deze INSTALL gebruikt, kies dan nu 1."});
    answers.start =
        ChooseItem("Begin met de installatie:", "Normaal begin$Sla automatisch vaststellen videokaart over");
}

void DisplayModeScreen(InstallAnswers& answers) {
    Heading("INSTALLATIE VAN DE GRAFISCHE KAART", false);
    if (answers.start == 1) ShowVideoVerdict();
    answers.displayMode = ChooseItem("Videokaart type:", "HERC   - Hercules    720x350 monochroom$"
                                                         "CGA    - CGA         320x200 4 kleuren$"
                                                         "CGA/HR - CGA         640x200 monochroom$"
                                                         "PLAN   - Plantronics 320x200 16 kleuren$"
                                                         "EGA    - EGA         640x350 16 kleuren");
}

void SerialPortScreen(InstallAnswers& answers) {
    Heading("INSTALLEREN VAN DE RS232 POORT", true);
    ShowSerialPortsFound();
    ScreenLine("Welke poort wilt u voor Zandloop gebruiken?");
    answers.port = ChooseItem("Serie\x89le poort:", "COM1:$COM2:$COM3:$COM4:");
}

void LineSpeedScreen(InstallAnswers& answers) {
    Heading("BAUDRATE VAN UW MODEM", true);
    Lines({"Geef de baudrate van uw modem op. Heeft u een modem met een",
           "ingebouwde interspeeder, geef dan toch de xxxx/75 keuze op."});
    answers.speed = ChooseItem("Op welke baudrate werkt uw modem?",
                               "300 Baud     (V21)$1200 Baud    (V22)$2400 Baud    (V22b)$4800 Baud$"
                               "9600 Baud$1200/75 Baud (V23)$2400/75 Baud (V26b)$4800/75 Baud (V27t)$"
                               "9600/75 Baud");
    ScreenClear();
    answers.interspeeder = 0;
    if (answers.speed >= 6) InterspeederScreen(answers);
}

void EnterKeyScreen(InstallAnswers& answers) {
    Heading("ENTER TOETS", true);
    Lines({"In Zandloop kunt u de ENTER toets op twee verschillende manieren gebruiken.",
           "U kunt de ENTER toets zowel een \"#\" als een CR/LF combinatie laten versturen.",
           "In de meeste gevallen zal de \"#\" mogelijkheid voldoen."});
    answers.enterKey =
        ChooseItem("Keuze voor de ENTER toets:", "Carriage Return en Line Feed versturen$# versturen");
}

void BatchFileScreen(InstallAnswers& answers) {
    Heading("BATCH FILE MAKEN", true);
    Lines({"U heeft nu alles opgegeven wat nodig is om Zandloop op uw computer te",
           "gebruiken. Om Zandloop te starten geeft u het commando:", ""});
    const std::string options = OptionLine(answers);
    ScreenLine("     Zandloop" + options);
    Lines({"", "", "Het is ook mogelijk daar een batch-file voor te maken, zodat u alleen",
           "VIDITEL hoeft in te toetsen om Zandloop met de juiste parameters te gebruiken.",
           "Door voor de Kribbel mogelijkheid te kiezen kunt u gebruik maken van",
           "onder andere het downloaden van telesoftware.", "", "U kunt het beste voor keuze 2 kiezen."});
    answers.batchFile = ChooseItem("Batchfile aanmaken?",
                                   "Ja, zonder telesoftware (Zandloop)$Ja, met telesoftware (Kribbel)$Nee");
    ScreenClear();
    if (answers.batchFile == 3) {
        ScreenLine("U kunt Zandloop met \"Zandloop" + options + "\" starten.");
    } else {
        ScreenText("AANMAKEN BATCH-FILE\r");
        const int error = WriteBatchFile(answers.batchFile == 1 ? "Zandloop" : "Kribbel", options);
        if (error != kDosOk) RuntimeError(error);
        ScreenLine("U kunt nu VIDITEL intoetsen om Zandloop te starten.");
    }
    ScreenLine("");
    ScreenLine("");
    ShowClosingNotice();
    ScreenGotoXY(1, 23);
}
