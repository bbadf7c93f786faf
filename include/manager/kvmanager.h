// KvManager: the base of the engine's managers (identifier registry, object
// managers, texture manager) with the four operations through which the
// engine drives any of them, and KvCMessage, the value a manager's message
// input takes.
#pragma once

#include <cstdint>
#include <iostream>

#include "object/kvcaction.h"

// A message for a manager: a code and two arguments.
struct KvCMessage {
    KvCMessage() : Code(40000), Arg1(0), Arg2(0) {}
    explicit KvCMessage(std::int32_t Code) : Code(Code), Arg1(0), Arg2(0) {}
    KvCMessage(std::int32_t Code, std::int32_t Arg1, std::int32_t Arg2)
        : Code(Code), Arg1(Arg1), Arg2(Arg2)
    {
    }

    std::int32_t Code;
    std::int32_t Arg1;
    std::int32_t Arg2;
};

class KvManager {
public:
    KvManager() = default;
    // Virtual so that a manager deleted through its base is destroyed whole.
    virtual ~KvManager() = default;

    // Sets the stream for messages and listings; the caller keeps it alive.
    // Until it is set, and when it is set to none, std::cout is used.
    void SetOutputStream(std::ostream *stream) { OutputStream = stream; }
    // The stream the manager writes to now.
    std::ostream &GetOutputStream() const { return OutputStream ? *OutputStream : std::cout; }

    // Prepares the manager for use; the base does nothing.
    virtual void Init() {}
    // Returns the manager to its state after Init; the base does nothing.
    virtual void Reset() {}
    // Answers a message; no manager gives a message a meaning, so code 0.
    virtual KvCAction InputMessage(KvCMessage Message)
    {
        (void)Message;
        return KvCAction(0);
    }
    // Answers an action; the base recognises none and answers code 0.
    virtual KvCAction InputAction(KvCAction Action)
    {
        (void)Action;
        return KvCAction(0);
    }

protected:
    std::ostream *OutputStream = nullptr;
};
