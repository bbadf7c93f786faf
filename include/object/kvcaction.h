// KvCAction: the command value handed to every manager's InputAction and
// handed back from it: an action code, three text parameters, a numbered
// parameter list, a creation time, a done flag and an optional follow-up.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class KvCAction {
public:
    // Code 0, texts "NULL".
    KvCAction();
    // The given code, texts "NULL".
    explicit KvCAction(int Action);
    // The given code and first text; the two other texts are empty.
    KvCAction(int Action, std::string Param);
    // Copies everything but the numbered parameters, which start empty; the
    // follow-up is shared, not copied.
    KvCAction(const KvCAction &Action);
    // Assignment copies every member, the numbered parameters included.
    KvCAction &operator=(const KvCAction &) = default;
    // Leaves the follow-up alone. Not guarded: nothing in it can throw, and a
    // destructor cannot pass an exception on.
    ~KvCAction() = default;

    // Replaces parameter ParamNumber (from 0). A number above the count throws
    // KvCExpParameterBadNumberParam; the count itself or a negative number
    // throws std::out_of_range.
    void SetParam(int ParamNumber, std::string Param);
    // Parameter ParamNumber read as atoi reads it (0 when not a number). A
    // number above the count throws KvCExpParameterBadNumberParam; the count
    // itself or a negative number throws KvCExpParameterConversionError.
    int GetParamAsInt(int ParamNumber);
    // Number of entries in Params.
    int GetParamCount() const { return static_cast<int>(Params.size()); }
    // True when no follow-up is set; otherwise true only when this action and
    // every follow-up reached from it are done. A chain that loops back on
    // itself is walked once around, so the answer always comes.
    bool AllActionDone();

    // The engine clock in seconds with millisecond steps: GLUT's elapsed time
    // once glutInit has run, otherwise the time since the process started.
    static double Clock();

    int Action;
    std::vector<std::string> Params;
    std::string Param;
    std::string Param1;
    std::string Param2;
    double Time;
    double SecondTime;
    bool Done;
    int Counter;
    // Owned elsewhere; destroying this action leaves it alone.
    KvCAction *NextAction;
};

// " Action :<code> Param :<Param> Param1 :<Param1> Param2 :<Param2>" and std::endl.
std::ostream &operator<<(std::ostream &out, const KvCAction &Action);
