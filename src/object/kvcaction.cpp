// KvCAction: constructors, the bounds-tested parameter list, the follow-up
// walk and the engine clock.
#include "object/kvcaction.h"

#include <chrono>

#include <GL/freeglut.h>

#include "kvexception.h"
#include "kvguard.h"
#include "math/kvtaggedtext.h"

namespace {

// The moment the process started, as near as the engine can tell: taken while
// the library's statics are set up, before main, or at the first clock
// reading should another static object read the clock even earlier.
std::chrono::steady_clock::time_point ProcessStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

[[maybe_unused]] const std::chrono::steady_clock::time_point g_processStartTaken = ProcessStart();

}  // namespace

double KvCAction::Clock()
{
    // Before glutInit, freeglut answers wall-clock milliseconds cut to 32 bits,
    // which turn negative within hours; headless tools never call glutInit, so
    // there the clock counts from the process start, as GLUT counts from its
    // start. glutInit is not ours to call: it needs a display.
    if (glutGet(GLUT_INIT_STATE))
        return glutGet(GLUT_ELAPSED_TIME) / 1000.0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - ProcessStart());
    return static_cast<double>(elapsed.count()) / 1000.0;
}

KvCAction::KvCAction()
    : Action(0), Param("NULL"), Param1("NULL"), Param2("NULL"), Time(0.0), SecondTime(-1.0),
      Done(false), Counter(1), NextAction(nullptr)
{
    KV_GUARD_BEGIN("KvCAction::KvCAction()");
    Time = Clock();
    KV_GUARD_END;
}

KvCAction::KvCAction(int Action)
    : Action(Action), Param("NULL"), Param1("NULL"), Param2("NULL"), Time(0.0), SecondTime(-1.0),
      Done(false), Counter(1), NextAction(nullptr)
{
    KV_GUARD_BEGIN("KvCAction::KvCAction(int Action)");
    Time = Clock();
    KV_GUARD_END;
}

KvCAction::KvCAction(int Action, std::string Param)
    : Action(Action), Param(std::move(Param)), Time(0.0), SecondTime(-1.0), Done(false),
      Counter(1), NextAction(nullptr)
{
    KV_GUARD_BEGIN("KvCAction::KvCAction(int Action, std::string Param)");
    Time = Clock();
    KV_GUARD_END;
}

KvCAction::KvCAction(const KvCAction &Action)
    : Action(Action.Action), Param(Action.Param), Param1(Action.Param1), Param2(Action.Param2),
      Time(Action.Time), SecondTime(Action.SecondTime), Done(Action.Done),
      Counter(Action.Counter), NextAction(Action.NextAction)
{
    KV_GUARD_BEGIN("KvCAction::KvCAction(const KvCAction &Action)");
    KV_GUARD_END;
}

void KvCAction::SetParam(int ParamNumber, std::string Param)
{
    KV_GUARD_BEGIN("void KvCAction::SetParam(int ParamNumber, std::string Param)");
    if (ParamNumber > GetParamCount())
        throw KvCExpParameterBadNumberParam();
    // A negative number turns into a huge index, which at() refuses as well.
    Params.at(static_cast<size_t>(ParamNumber)) = std::move(Param);
    KV_GUARD_END;
}

int KvCAction::GetParamAsInt(int ParamNumber)
{
    KV_GUARD_BEGIN("int KvCAction::GetParamAsInt(int ParamNumber)");
    if (ParamNumber > GetParamCount())
        throw KvCExpParameterBadNumberParam();
    try {
        return KvAtoiC(Params.at(static_cast<size_t>(ParamNumber)));
    } catch (...) {
        throw KvCExpParameterConversionError();
    }
    KV_GUARD_END;
}

bool KvCAction::AllActionDone()
{
    KV_GUARD_BEGIN("bool KvCAction::AllActionDone()");
    if (NextAction == nullptr)
        return true;
    // Two walkers, one twice as fast (Floyd): the fast one checks every action
    // it passes and, when it meets the slow one, has been once around any loop.
    const KvCAction *slow = this;
    const KvCAction *fast = this;
    for (;;) {
        for (int step = 0; step < 2; ++step) {
            if (!fast->Done)
                return false;
            fast = fast->NextAction;
            if (fast == nullptr)
                return true;
        }
        slow = slow->NextAction;
        if (slow == fast)
            return true;
    }
    KV_GUARD_END;
}

std::ostream &operator<<(std::ostream &out, const KvCAction &Action)
{
    out << " Action :" << Action.Action << " Param :" << Action.Param << " Param1 :"
        << Action.Param1 << " Param2 :" << Action.Param2 << std::endl;
    return out;
}
