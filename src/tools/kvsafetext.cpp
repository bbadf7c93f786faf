/*
 * Turns any bytes into one line fit to show: valid UTF-8 characters pass unchanged, tab, newline
 * and carriage return become \t, \n and \r, and other control characters and every byte that
 * starts no valid character become \xhh escapes. Utf8Character decodes one character at a time for
 * SafeText, which stops after SafeTextMaxCharacters characters or escaped bytes and then appends
 * an ellipsis with the text's full length in bytes.
 */
#include "tools/kvsafetext.h"

namespace Korvane {

namespace {

// The length of the valid UTF-8 character that `text` starts with, and its
// code point; 0 for a byte that starts none (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, or a cut-off sequence).
std::size_t Utf8Character(std::string_view text, char32_t &code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t smallest = 0;
    // C0 and C1 would only start overlong two-byte forms and F5 upward would pass U+10FFFF, so
    // they start nothing; C3 A9 gives length 2 and code 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // An overlong form decodes below its length's smallest code: E0 80 80 gives 0, under 0x800.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsControl(char32_t code)
{
    // U+0080 to U+009F count too; they arrive as two bytes and are escaped byte by byte, so U+0085
    // shows as \xc2\x85.
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

void AppendEscapedByte(std::string &out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

}  // namespace

std::string SafeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() < SafeTextMaxCharacters ? text.size() : SafeTextMaxCharacters);
    std::size_t shown = 0;
    // A text of exactly the limit ends the loop before the check and is shown whole; the note is
    // added only when bytes remain.
    for (std::size_t at = 0; at < text.size(); ++shown) {
        if (shown == SafeTextMaxCharacters) {
            out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
            break;
        }
        char32_t code = 0;
        // at is below the size here, so the view passed is never empty and text[0] is in range.
        const std::size_t length = Utf8Character(text.substr(at), code);
        if (length == 0) {
            AppendEscapedByte(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (!IsControl(code)) {
            out.append(text.substr(at, length));
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else {
            for (std::size_t i = 0; i < length; ++i)
                AppendEscapedByte(out, static_cast<unsigned char>(text[at + i]));
        }
        at += length;
    }
    return out;
}

}  // namespace Korvane
