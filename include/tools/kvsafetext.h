// Names and values taken from files (texture names, file names, paths) are
// shown to the user through SafeText before they reach a terminal or a
// message box: a name is data, and must not be able to move the cursor,
// rewrite a line, change the terminal's title or fill the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Korvane {

// The longest name, in characters, that SafeText shows whole.
inline constexpr std::size_t SafeTextMaxCharacters = 200;

// `text` as it may be shown to the user:
//  - printable characters, in UTF-8, pass unchanged, so a plain name (and
//    every message built from one) stays byte for byte what it was;
//  - tab, line feed and carriage return become \t, \n and \r;
//  - every other control character (C0, DEL, and C1 written in UTF-8) and
//    every byte that is not part of a valid UTF-8 character become \xNN, one
//    per byte (ESC is \x1b);
//  - text of more than SafeTextMaxCharacters characters (a character being
//    one UTF-8 character or one escaped byte) shows its first ones followed
//    by "… (N bytes)", N being the full length of `text`.
// A backslash in the text is kept as it is.
std::string SafeText(std::string_view text);

}  // namespace Korvane
