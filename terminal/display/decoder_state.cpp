#include "terminal/display/decoder_state.h"

PageImage pageImage   = BlankPage();
DecoderState decoder = {};

void ResetDecoder() {
    pageImage = BlankPage();
    decoder   = DecoderState{};
}
