#include "terminal/display/decoder_state.h"

#include "terminal/display/decoder_internal.h"

PageImage pageImage  = BlankPage();
DecoderState decoder = {};

void ResetDecoder() {
    pageImage = BlankPage();
    decoder   = DecoderState{};
    ResetScreenRows();
}
