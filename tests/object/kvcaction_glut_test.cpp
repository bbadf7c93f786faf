// KvCAction's clock in a process that initialised GLUT, as the editor does
// for its bitmap fonts: then it is GLUT's elapsed time. glutInit needs a
// display, so this program runs its test only where there is one (Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include <GL/freeglut.h>

#include "object/kvcaction.h"
#include "capture.h"

TEST(KvCAction, ClockIsGlutElapsedTimeOnceGlutIsInitialised)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "glutInit needs a display";
    int argc = 1;
    char name[] = "korvane_action_glut_tests";
    char *argv[] = {name, nullptr};
    KvTest::KeepGlDriverLoaded();
    glutInit(&argc, argv);
    ASSERT_EQ(glutGet(GLUT_INIT_STATE), 1);

    const int before = glutGet(GLUT_ELAPSED_TIME);
    const double clock = KvCAction::Clock();
    KvCAction action(1);
    const int after = glutGet(GLUT_ELAPSED_TIME);
    EXPECT_GE(clock, before / 1000.0);
    EXPECT_LE(clock, after / 1000.0);
    EXPECT_GE(action.Time, before / 1000.0);
    EXPECT_LE(action.Time, after / 1000.0);
}
