// The editor's start values, as its "Reset" sets them, read back through the
// system's getters.
#include <gtest/gtest.h>

#include <functional>

#include "editorstartvalues.h"
#include "object/kvcsystemeparticule.h"

namespace {

// One row of the table: the getter name printed when the row fails, a lambda that reads that
// parameter from a system, and the value the reset must leave. The getters return different types,
// so each lambda widens its result to double.
struct StartValue {
    const char *name;
    std::function<double(const KvCSystemeParticule &)> get;
    double value;
};

TEST(ApplyEditorStartValues, SetsEveryRowsParameter)
{
    using S = KvCSystemeParticule;
    // The rows are checked in table order after a single call. A parameter with no row here goes
    // unchecked, so each new start value needs its own row.
    const StartValue rows[] = {
        {"TypeEmmeteur", [](const S &s) { return s.GetTypeEmmeteur(); }, 1},
        {"MaxLifeSpan", [](const S &s) { return s.GetMaxLifeSpan(); }, 10},
        {"MinLifeSpan", [](const S &s) { return s.GetMinLifeSpan(); }, 1},
        {"EmissionRate", [](const S &s) { return s.GetEmissionRate(); }, 10},
        {"Rayon", [](const S &s) { return s.GetRayon(); }, 3},
        {"MaxParticule", [](const S &s) { return s.GetMaxParticule(); }, 100},
        {"VitessAngle", [](const S &s) { return s.GetVitessAngle(); }, 1},
        {"Point1X", [](const S &s) { return s.GetPoint1X(); }, 0},
        {"Point1Y", [](const S &s) { return s.GetPoint1Y(); }, 0},
        {"Point1Z", [](const S &s) { return s.GetPoint1Z(); }, 0},
        {"Point2X", [](const S &s) { return s.GetPoint2X(); }, 0},
        {"Point2Y", [](const S &s) { return s.GetPoint2Y(); }, 0},
        {"Point2Z", [](const S &s) { return s.GetPoint2Z(); }, 0},
        {"MaxVelocityX", [](const S &s) { return s.GetMaxVelocityX(); }, 0},
        {"MaxVelocityY", [](const S &s) { return s.GetMaxVelocityY(); }, 1},
        {"MaxVelocityZ", [](const S &s) { return s.GetMaxVelocityZ(); }, 0},
        {"MinVelocityX", [](const S &s) { return s.GetMinVelocityX(); }, 0},
        {"MinVelocityY", [](const S &s) { return s.GetMinVelocityY(); }, 0},
        {"MinVelocityZ", [](const S &s) { return s.GetMinVelocityZ(); }, 0},
        {"MaxAccelerationX", [](const S &s) { return s.GetMaxAccelerationX(); }, 0},
        {"MaxAccelerationY", [](const S &s) { return s.GetMaxAccelerationY(); }, 0},
        {"MaxAccelerationZ", [](const S &s) { return s.GetMaxAccelerationZ(); }, 0},
        {"MinAccelerationX", [](const S &s) { return s.GetMinAccelerationX(); }, 0},
        {"MinAccelerationY", [](const S &s) { return s.GetMinAccelerationY(); }, 0},
        {"MinAccelerationZ", [](const S &s) { return s.GetMinAccelerationZ(); }, 0},
        {"MaxGravityX", [](const S &s) { return s.GetMaxGravityX(); }, 0},
        {"MaxGravityY", [](const S &s) { return s.GetMaxGravityY(); }, 0},
        {"MaxGravityZ", [](const S &s) { return s.GetMaxGravityZ(); }, 0},
        {"MinGravityX", [](const S &s) { return s.GetMinGravityX(); }, 0},
        {"MinGravityY", [](const S &s) { return s.GetMinGravityY(); }, 0},
        {"MinGravityZ", [](const S &s) { return s.GetMinGravityZ(); }, 0},
        {"MaxColorR", [](const S &s) { return s.GetMaxColorR(); }, 255},
        {"MinColorR", [](const S &s) { return s.GetMinColorR(); }, 0},
        {"MaxColorG", [](const S &s) { return s.GetMaxColorG(); }, 255},
        {"MinColorG", [](const S &s) { return s.GetMinColorG(); }, 0},
        {"MaxColorB", [](const S &s) { return s.GetMaxColorB(); }, 255},
        {"MinColorB", [](const S &s) { return s.GetMinColorB(); }, 0},
        {"MaxBlending", [](const S &s) { return s.GetMaxBlending(); }, 255},
        {"MinBlending", [](const S &s) { return s.GetMinBlending(); }, 0},
        {"MaxGrowth", [](const S &s) { return s.GetMaxGrowth(); }, 10},
        {"MinGrowth", [](const S &s) { return s.GetMinGrowth(); }, 10},
        {"MaxSize", [](const S &s) { return s.GetMaxSize(); }, 0.5},
        {"MinSize", [](const S &s) { return s.GetMinSize(); }, 0.5},
    };
    // Start from values that differ from every start value.
    KvCSystemeParticule system;
    // These six setters move parameters away from their rows' values: TypeEmmeteur 5 against 1,
    // Point2X 10 against 0, MinBlending 200 against 0, MinVelocityY 1 against 0, and MaxSize 0.3
    // and MinSize 0 against 0.5. A pass on those rows therefore shows the reset wrote the value,
    // rather than leaving a constructor default that happened to match.
    system.SetTypeEmmeteur(5);
    system.SetPoint2X(10.0f);
    system.SetMinBlending(200);
    system.SetMinVelocityY(1.0f);
    system.SetMaxSize(0.3f);
    system.SetMinSize(0.0f);
    // ApplyEditorStartValues takes the system by reference and changes it in place, and every row
    // reads back from this same object.
    ApplyEditorStartValues(system);
    // Both sides are converted to float, so 0.5 and the whole numbers compare within a few float
    // steps whatever type each getter returns. Streaming the row's name labels a failure with its
    // parameter.
    for (const StartValue &row : rows)
        EXPECT_FLOAT_EQ(static_cast<float>(row.get(system)), static_cast<float>(row.value))
            << row.name;
}

// The counterpart check: parameters the reset is not meant to set keep what they held before the
// call.
TEST(ApplyEditorStartValues, LeavesWhatTheResetDoesNotTouch)
{
    KvCSystemeParticule system;
    // ParticuleType, TextureName and the public TextureId get values that no row of the other test
    // uses, so a reset that wrote any of them would show here.
    system.SetParticuleType(2);
    system.SetTextureName("fire");
    system.TextureId = 7;
    ApplyEditorStartValues(system);
    EXPECT_EQ(system.GetParticuleType(), 2);
    EXPECT_EQ(system.GetTextureName(), "fire");
    EXPECT_EQ(system.TextureId, 7);
    // The weights are not set before the call, so these read what a freshly built system held. The
    // test expects 10 and 1 to come through unchanged.
    EXPECT_EQ(system.GetMaxWeight(), 10);
    EXPECT_EQ(system.GetMinWeight(), 1);
}

}  // namespace
