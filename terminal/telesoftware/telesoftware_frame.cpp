#include "terminal/telesoftware/telesoftware_frame.h"

#include <cstdio>

namespace {

constexpr char kEscape         = '|';
constexpr int kShiftOffsets[6] = {0, -64, 64, 96, 128, 160};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int BlockChecksum(std::string_view text) {
    int sum = 0;
    for (char c : text) sum ^= static_cast<uint8_t>(c) & 0x7F;
    return sum;
}

BlockCheck FindBlock(std::string_view text, TelesoftwareBlock* block) {
    const size_t start = text.find("|A");
    if (start == std::string_view::npos) return BlockCheck::kNoBlock;
    const size_t inside = start + 2;
    const size_t end    = text.find("|Z", inside);
    if (end == std::string_view::npos || end + 5 > text.size()) return BlockCheck::kUnended;
    const std::string_view digits = text.substr(end + 2, 3);
    for (char c : digits) {
        if (!IsDigit(c)) return BlockCheck::kUnended;
    }
    const std::string_view content = text.substr(inside, end - inside);
    const int expected             = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    if (BlockChecksum(content) != expected) return BlockCheck::kBadChecksum;
    if (content.size() < 5 || content.substr(0, 2) != "|G" || content[2] < 'a' || content[2] > 'z' ||
        content.substr(3, 2) != "|I")
        return BlockCheck::kBadLetter;
    block->letter = content[2];
    block->body   = std::string(content.substr(5));
    return BlockCheck::kGood;
}

bool ReadHeaderBody(std::string_view body, std::string* name, int* frameCount) {
    const size_t mark = body.find("|L");
    if (mark == std::string_view::npos || mark + 5 > body.size()) return false;
    const std::string_view digits = body.substr(mark + 2, 3);
    for (char c : digits) {
        if (!IsDigit(c)) return false;
    }
    *name       = std::string(body.substr(0, mark));
    *frameCount = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    return true;
}

void DecodeDataBody(std::string_view body, DataDecoder* decoder, std::string* out) {
    size_t i = 0;
    while (i < body.size() && !decoder->ended) {
        const char c = body[i++];
        if (c != kEscape) {
            const int value = c == '}' ? 0x20 : static_cast<uint8_t>(c);
            out->push_back(static_cast<char>(static_cast<uint8_t>(value + kShiftOffsets[decoder->shift])));
            continue;
        }
        if (i == body.size()) break;  // a | that ends the body stands for nothing
        const char code = body[i++];
        switch (code) {
        case 'L':
            if (decoder->endOfLine != EndOfLine::kLf) out->push_back('\r');
            if (decoder->endOfLine != EndOfLine::kCr) out->push_back('\n');
            break;
        case 'E': out->push_back('|'); break;
        case '}': out->push_back('}'); break;
        case 'F': decoder->ended = true; break;
        case 'I': break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5': decoder->shift = code - '0'; break;
        default: {
            // |T, |D and every sequence without a meaning here: on after the next |I.
            const size_t next = body.find("|I", i);
            i                 = next == std::string_view::npos ? body.size() : next + 2;
            break;
        }
        }
    }
}

std::string EncodeBlock(char letter, std::string_view body) {
    std::string content = std::string("|G") + letter + "|I" + std::string(body);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", BlockChecksum(content));
    return "|A" + content + "|Z" + digits;
}

namespace {

// The character that carries byte under shift, or 0 when none does: a
// printable character other than | and } (a space goes as }).
char CarrierUnderShift(uint8_t byte, int shift) {
    const int c = static_cast<uint8_t>(byte - kShiftOffsets[shift]);
    if (c == 0x20) return '}';
    if (c < 0x21 || c > 0x7E || c == '|' || c == '}') return 0;
    return static_cast<char>(c);
}

}  // namespace

std::vector<std::string> EncodeDataPieces(std::string_view bytes) {
    std::vector<std::string> pieces;
    int shift = 0;
    for (char ch : bytes) {
        const uint8_t byte = static_cast<uint8_t>(ch);
        if (byte == '\r') pieces.push_back("|L");
        else if (byte == '|') pieces.push_back("|E");
        else if (byte == '}') pieces.push_back("|}");
        else if (char c = CarrierUnderShift(byte, shift)) pieces.push_back(std::string(1, c));
        else {
            // A shift that carries the byte as a capital or @[\]^_ first, as a
            // service's coding does (|1@ a 0x00, |5T a 0xF4); else any that carries it.
            int chosen = -1;
            for (int s = 0; s < 6 && chosen < 0; ++s) {
                const char carrier = CarrierUnderShift(byte, s);
                if (carrier >= 0x40 && carrier <= 0x5F) chosen = s;
            }
            for (int s = 0; s < 6 && chosen < 0; ++s) {
                if (CarrierUnderShift(byte, s)) chosen = s;
            }
            shift = chosen;
            pieces.push_back(
                std::string{'|', static_cast<char>('0' + shift), CarrierUnderShift(byte, shift)});
        }
    }
    return pieces;
}
