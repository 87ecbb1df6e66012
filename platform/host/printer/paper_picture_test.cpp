// How a printed sheet looks: each strike a round dot about 1/72 inch across
// that overlaps the next pin's down a column and darkens where struck twice,
// a little uneven along the ribbon yet the same picture for the same sheet;
// continuous-form paper with its strips, holes and perforations, cut sheets
// with nothing but paper around the ink.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/printer/paper_picture.h"

namespace {

constexpr int kX = 400, kY = 100;  // where the fixtures strike, well inside the sheet

PaperSheet Sheet(int height = 300) {
    PaperSheet sheet;
    sheet.height = height;
    sheet.strikes.assign(size_t(sheet.width) * sheet.height, 0);
    return sheet;
}

void Strike(PaperSheet* sheet, int x, int y, uint8_t times = 1) {
    sheet->strikes[size_t(y) * sheet->width + x] = times;
}

// 0 for black, 255 for white.
int Brightness(const VideoFrame& frame, int x, int y) {
    const uint32_t p = frame.pixels[size_t(y) * frame.width + x];
    return int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
}

// Darker than half-way from the paper to full ink.
bool Dark(const VideoFrame& frame, int x, int y) { return Brightness(frame, x, y) < 128; }

TEST(PaperPicture, EachStrikeIsARoundDotAbout1By72InchThatOverlapsTheNextPinsDot) {
    PaperSheet one = Sheet();
    Strike(&one, kX, kY);
    const VideoFrame dot = PaperPicture(one, PaperForm::kPlain);
    int left = dot.width, right = -1, top = dot.height, bottom = -1;
    for (int y = kY - 6; y < kY + 9; ++y)
        for (int x = kX - 6; x < kX + 10; ++x)
            if (Dark(dot, x, y))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    ASSERT_GE(right, left) << "no ink";
    const double across = (right - left + 1.0) / kPaperDotsPerInchX,
                 down   = (bottom - top + 1.0) / kPaperDotsPerInchY;
    EXPECT_NEAR(across, 1.0 / 72, 1.0 / kPaperDotsPerInchX) << "inches across";
    EXPECT_NEAR(down, 1.0 / 72, 1.0 / kPaperDotsPerInchY) << "inches down";
    EXPECT_FALSE(Dark(dot, left, top)) << "a round dot leaves its corners";
    // Nothing of it strays outside its cell's surroundings.
    EXPECT_GE(left, kX - 1);
    EXPECT_LE(right, kX + kStrikeCellWidth);

    // Eight pins down a column: ink without a break from the first dot's middle to the last's.
    PaperSheet column = Sheet();
    for (int pin = 0; pin < 8; ++pin) Strike(&column, kX, kY + pin * kStrikeCellHeight);
    const VideoFrame pins = PaperPicture(column, PaperForm::kPlain);
    for (int y = kY + 1; y <= kY + 7 * kStrikeCellHeight + 1; ++y)
        EXPECT_TRUE(Dark(pins, kX + kStrikeCellWidth / 2, y))
            << "a gap between the pins' dots at row " << y - kY;

    // Struck twice, darker.
    PaperSheet twice = Sheet();
    Strike(&twice, kX, kY, 2);
    EXPECT_LT(Brightness(PaperPicture(twice, PaperForm::kPlain), kX + 2, kY + 1),
              Brightness(dot, kX + 2, kY + 1));
}

TEST(PaperPicture, TheRibbonIsALittleUnevenAndTheSameSheetGivesTheSamePicture) {
    PaperSheet line = Sheet();
    for (int i = 0; i < 400; ++i) Strike(&line, 60 + i * kStrikeCellWidth, kY);
    const VideoFrame picture = PaperPicture(line, PaperForm::kContinuous);
    int darkest = 255, lightest = 0;
    for (int i = 0; i < 400; ++i) {
        const int b = Brightness(picture, kTractorStripWidth + 60 + i * kStrikeCellWidth + 2, kY + 1);
        darkest = std::min(darkest, b), lightest = std::max(lightest, b);
    }
    EXPECT_LT(darkest, lightest) << "every dot alike";
    EXPECT_LT(lightest, 100) << "a dot too faint to read";
    EXPECT_EQ(PaperPicture(line, PaperForm::kContinuous).pixels, picture.pixels);
}

TEST(PaperPicture, ContinuousFormHasItsStripsAndCutSheetsAreOnlyPaper) {
    const PaperSheet whole = [] {
        PaperSheet sheet = Sheet(kSheetHeight);
        Strike(&sheet, kX, kY);
        return sheet;
    }();
    const VideoFrame form = PaperPicture(whole, PaperForm::kContinuous);
    ASSERT_EQ(form.width, uint32_t(kPaperWidth + 2 * kTractorStripWidth));
    ASSERT_EQ(form.height, uint32_t(kSheetHeight));
    const int paper = Brightness(form, form.width / 2, form.height / 2);
    EXPECT_GT(paper, 245) << "paper-white";
    // A hole every half inch in each strip, from a quarter inch below the fold; paper between.
    for (int hole = 0; hole < 22; ++hole) {
        const int y = kPaperDotsPerInchY / 4 + hole * kPaperDotsPerInchY / 2;
        for (int x : {kTractorStripWidth / 2, int(form.width) - kTractorStripWidth / 2}) {
            EXPECT_LT(Brightness(form, x, y), paper - 60) << "no hole at " << x << "," << y;
            if (hole < 21) {
                EXPECT_EQ(Brightness(form, x, y + kPaperDotsPerInchY / 4), paper)
                    << "paper between the holes";
            }
        }
    }
    // The strips are perforated off, and so is the fold at either end of a whole sheet.
    auto cuts = [&](int x0, int y0, int dx, int dy) {
        int count = 0;
        for (int i = 0; i < 200; ++i) count += Brightness(form, x0 + i * dx, y0 + i * dy) < paper;
        return count;
    };
    EXPECT_GT(cuts(kTractorStripWidth - 1, 300, 0, 1), 100);
    EXPECT_GT(cuts(int(form.width) - kTractorStripWidth, 300, 0, 1), 100);
    EXPECT_GT(cuts(kTractorStripWidth + 300, 0, 1, 0), 100);
    EXPECT_GT(cuts(kTractorStripWidth + 300, kSheetHeight - 1, 1, 0), 100);
    EXPECT_EQ(cuts(kTractorStripWidth + 300, 30, 1, 0), 0) << "the paper itself is blank";
    // A printout's end is torn off: its last row is no longer paper anywhere.
    const VideoFrame torn = PaperPicture(Sheet(), PaperForm::kContinuous);
    for (int x = 0; x < int(torn.width); x += 7) EXPECT_LT(Brightness(torn, x, int(torn.height) - 1), paper);

    // Cut sheets: the sheet alone, paper everywhere but the ink.
    const VideoFrame cut = PaperPicture(whole, PaperForm::kPlain);
    ASSERT_EQ(cut.width, uint32_t(kPaperWidth));
    int inked = 0;
    for (int y = 0; y < int(cut.height); ++y)
        for (int x = 0; x < int(cut.width); ++x)
            if (Brightness(cut, x, y) != paper) {
                ++inked;
                EXPECT_TRUE(std::abs(x - kX - 2) <= 3 && std::abs(y - kY - 1) <= 3) << x << "," << y;
            }
    EXPECT_GT(inked, 4);
}

TEST(PaperPicture, StrikesAtTheSheetsEdgesStayOnThePicture) {
    // Corners and edges, struck as often as a sheet counts, on a whole and a torn sheet.
    for (const int height : {kSheetHeight, 40}) {
        PaperSheet sheet = Sheet(height);
        for (const int x : {0, 1, kPaperWidth / 2, kPaperWidth - 2, kPaperWidth - 1})
            for (const int y : {0, 1, height / 2, height - 2, height - 1}) Strike(&sheet, x, y, 255);
        for (const PaperForm form : {PaperForm::kContinuous, PaperForm::kPlain}) {
            const VideoFrame picture = PaperPicture(sheet, form);
            EXPECT_EQ(picture.height, uint32_t(height));
            EXPECT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height);
            const int margin = form == PaperForm::kContinuous ? kTractorStripWidth : 0;
            EXPECT_LT(Brightness(picture, margin + kPaperWidth / 2 + 2, height / 2 + 1), 60)
                << "struck 255 times";
        }
    }
}

}  // namespace
