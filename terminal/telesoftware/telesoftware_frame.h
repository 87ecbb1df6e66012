// Telesoftware frames: a file carried in blocks, one block a frame, each
// between |A and |Z ddd (ddd the XOR of the 7-bit values of every character
// strictly between them). The procedures here only read text; the download
// (telesoftware_download.h) reads the page, asks for frames and writes the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a block's end of line (|L) becomes in the file.
enum class EndOfLine : uint8_t { kCr, kCrLf, kLf };

enum class BlockCheck : uint8_t {
    kGood,
    kNoBlock,      // no |A on the page
    kUnended,      // |A without |Z and three digits after it
    kBadChecksum,  // the digits after |Z are not the XOR of the block
    kBadLetter,    // no |G, a frame letter a..z and |I after |A
};

struct TelesoftwareBlock {
    char letter = 0;   // the frame letter, a..z
    std::string body;  // what follows |G letter |I, up to |Z
};

// Finds the first block in text (a page's rows one after another) and checks it.
BlockCheck FindBlock(std::string_view text, TelesoftwareBlock* block);

// The XOR of the 7-bit values of text's characters.
int BlockChecksum(std::string_view text);

// The header frame's body: the file name, |L, the count of frames that follow
// (three digits, 999 when unknown). False when it is not that.
bool ReadHeaderBody(std::string_view body, std::string* name, int* frameCount);

// The data's decoding, carried from frame to frame: the locking shift in force
// and whether |F has ended the file.
struct DataDecoder {
    EndOfLine endOfLine = EndOfLine::kCr;
    int shift           = 0;  // 0..5: |0 .. |5
    bool ended          = false;
};

// Appends the bytes of one frame's data body to *out. |L an end of line, |E a
// 0x7C, |} a 0x7D, a 0x7D alone a space, |0..|5 the locking shifts (offsets 0,
// -64, +64, +96, +128, +160 added to each following character), |F the file's
// end; any other sequence (|T, |D, ...) skips to the next |I.
void DecodeDataBody(std::string_view body, DataDecoder* decoder, std::string* out);

// The coding the decoder reads back, for tests and the test host: a whole block
// (|A |G letter |I body |Z and its checksum), and a file's bytes as data, one
// piece a byte (with the shift it needs in front), so that frames can be cut
// between pieces. A CR is coded as |L.
std::string EncodeBlock(char letter, std::string_view body);
std::vector<std::string> EncodeDataPieces(std::string_view bytes);
