// Captures what code writes to std::cout (call-stack reports, dumps) while the
// object lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace KvTest {

class CoutCapture {
public:
    CoutCapture() : m_old(std::cout.rdbuf(m_text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(m_old); }
    CoutCapture(const CoutCapture &) = delete;
    CoutCapture &operator=(const CoutCapture &) = delete;

    std::string Text() const { return m_text.str(); }
    // The text split at newlines; a trailing newline gives no empty last line.
    std::vector<std::string> Lines() const;

private:
    std::ostringstream m_text;
    std::streambuf *m_old;
};

// Splits text at '\n'; a final newline ends the last line.
std::vector<std::string> SplitLines(const std::string &text);

// Keeps Mesa's software driver loaded until the process ends. GLX loads it
// when GLUT opens the display and unloads it when the display closes; what it
// keeps for the life of the process then shows to LeakSanitizer from a module
// it can no longer name, so the driver's suppressions cannot match it. Call
// before glutInit; does nothing where the driver is not found.
void KeepGlDriverLoaded();

}  // namespace KvTest
