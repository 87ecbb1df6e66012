// How a sheet from the emulated printer looks: each pin strike a round dot
// of ribbon ink about 1/72 inch across, overlapping its neighbours as the
// pins' dots do, a little darker or lighter as the ribbon gives; on
// continuous-form paper, with the tractor strips beside the sheet
// (perforated, a hole every half inch), the fold perforated and the end
// of a printout torn off. The same sheet always gives the same picture.
#pragma once
#include <cstdint>

#include "platform/host/printer/escp_printer.h"
#include "platform/video.h"

enum class PaperForm : uint8_t {
    kContinuous,  // fanfold paper with its tractor strips (the default)
    kPlain,       // the sheet alone, as cut paper
};

// The tractor strip on either side of a continuous-form sheet, in sheet dots.
constexpr int kTractorStripWidth = kPaperDotsPerInchX / 2;

VideoFrame PaperPicture(const PaperSheet& sheet, PaperForm form);
