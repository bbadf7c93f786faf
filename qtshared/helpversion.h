// --help and --version for the Qt programs, answered on the terminal before
// any window or display is needed.
#pragma once

#include <string>
#include <vector>

namespace Korvane {

// Prints `help` for --help or -h, or "`program` VERSION" with the copyright
// and licence for --version (help first when both are given; nothing after
// "--" counts). Every other argument is left for Qt and the program. Returns
// true when one of them was answered.
bool AnswerHelpOrVersion(int argc, char *argv[], const char *program, const char *help);

// The arguments after the program's name without Qt's own options and
// their values (-platform NAME, -style=NAME, -reverse, ...), as QApplication
// would leave them; "--" and what follows it stay. So a program can judge its
// command line, and refuse a wrong one with status 2, before it needs a
// display.
std::vector<std::string> WithoutQtOptions(int argc, char *argv[]);

}  // namespace Korvane
