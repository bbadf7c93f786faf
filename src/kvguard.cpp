/*
 * Writes a framed report of where it was called from. It prints the current local time, then the
 * module, line, file and build date and time it is given, each on its own line between two rows of
 * stars.
 */
#include "kvguard.h"

#include <ctime>
#include <iostream>

namespace Korvane {

void KvWriteCallStack(std::ostream &out, const char *module, int line, const char *file,
                      const char *date, const char *time)
{
    std::time_t now = std::time(nullptr);
    // asctime's text already ends with a newline, so the date line adds none.
    const char *stamp = std::asctime(std::localtime(&now));
    out << "*********************CALL STACK*********************" << std::endl;
    // A null stamp writes only a line break, so the next field still starts its own line.
    out << "* Date   : " << (stamp ? stamp : "\n");
    out << "* Module : " << module << std::endl;
    out << "* Line   : " << line << std::endl;
    out << "* File   : " << file << std::endl;
    out << "* Make date : " << date << " " << time << std::endl;
    out << "***************************************************" << std::endl;
}

}  // namespace Korvane
