// --help and --version for the Qt programs, answered on the terminal before
// any window or display is needed.
#pragma once

namespace Korvane {

// Prints `help` for --help or -h, or "`program` VERSION" with the copyright
// and licence for --version (help first when both are given; nothing after
// "--" counts). Every other argument is left for Qt and the program. Returns
// true when one of them was answered.
bool AnswerHelpOrVersion(int argc, char *argv[], const char *program, const char *help);

}  // namespace Korvane
