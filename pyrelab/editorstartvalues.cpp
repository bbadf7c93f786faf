// The editor's start values, in the order of its parameter rows.
#include "editorstartvalues.h"

#include "object/kvcsystemeparticule.h"

// Each setter is called once with a fixed value, in the editor's row order; nothing is read back
// from the system, so the values here do not depend on its state before the call.
void ApplyEditorStartValues(KvCSystemeParticule &system)
{
    // The reset selects the point emitter before it walks the rows.
    system.SetTypeEmmeteur(1);
    // The life-span rows put the maximum before the minimum, as do the colour, blending, growth
    // and size rows; velocity, acceleration and gravity instead set all three max axes before the
    // three min axes.
    system.SetMaxLifeSpan(10);
    system.SetMinLifeSpan(1);
    system.SetEmissionRate(10);
    system.SetRayon(3.0f);
    system.SetMaxParticule(100);
    system.SetVitessAngle(1);
    system.SetPoint1X(0.0f);
    system.SetPoint1Y(0.0f);
    system.SetPoint1Z(0.0f);
    system.SetPoint2X(0.0f);
    system.SetPoint2Y(0.0f);
    system.SetPoint2Z(0.0f);
    system.SetMaxVelocityX(0.0f);
    // This 1 on the Y axis is the only non-zero value among the velocity, acceleration and gravity
    // setters.
    system.SetMaxVelocityY(1.0f);
    system.SetMaxVelocityZ(0.0f);
    system.SetMinVelocityX(0.0f);
    system.SetMinVelocityY(0.0f);
    system.SetMinVelocityZ(0.0f);
    system.SetMaxAccelerationX(0.0f);
    system.SetMaxAccelerationY(0.0f);
    system.SetMaxAccelerationZ(0.0f);
    system.SetMinAccelerationX(0.0f);
    system.SetMinAccelerationY(0.0f);
    system.SetMinAccelerationZ(0.0f);
    system.SetMaxGravityX(0.0f);
    system.SetMaxGravityY(0.0f);
    system.SetMaxGravityZ(0.0f);
    system.SetMinGravityX(0.0f);
    system.SetMinGravityY(0.0f);
    system.SetMinGravityZ(0.0f);
    // Each colour channel and the blending run from 0 to 255.
    system.SetMaxColorR(255);
    system.SetMinColorR(0);
    system.SetMaxColorG(255);
    system.SetMinColorG(0);
    system.SetMaxColorB(255);
    system.SetMinColorB(0);
    system.SetMaxBlending(255);
    system.SetMinBlending(0);
    // Growth and size get equal max and min, so each range holds one value: 10 for growth, 0.5 for
    // size.
    system.SetMaxGrowth(10.0f);
    system.SetMinGrowth(10.0f);
    system.SetMaxSize(0.5f);
    system.SetMinSize(0.5f);
}
