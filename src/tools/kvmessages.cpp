#include "tools/kvmessages.h"

#include <iostream>

namespace Korvane {

namespace {

std::ostream *MessageStream = nullptr;

}  // namespace

std::ostream &KvMessageStream() { return MessageStream ? *MessageStream : std::cout; }

std::ostream *KvSetMessageStream(std::ostream *stream)
{
    std::ostream *const previous = MessageStream;
    MessageStream = stream;
    return previous;
}

}  // namespace Korvane
