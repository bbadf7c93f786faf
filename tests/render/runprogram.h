// Runs a program the way a shell user or a build pipeline would, but without
// a shell: arguments as given, in a chosen folder, with extra environment
// variables; collects its exit code, standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace KvTest {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `env` entries are "NAME=value" and are added to the test's own environment.
ProgramRun RunProgram(const std::string &program, const std::vector<std::string> &args,
                      const std::string &cwd, const std::vector<std::string> &env = {});

// pyrelab-render as built next to the tests.
ProgramRun RunRenderer(const std::vector<std::string> &args, const std::string &cwd,
                       const std::vector<std::string> &env = {});

}  // namespace KvTest
