#include "tools/kvmessages.h"

#include <iostream>

namespace Korvane {

namespace {

// Per thread: the editor's export draws on a worker thread with a stream of
// its own while the window's thread goes on with the preview's.
thread_local std::ostream *MessageStream = nullptr;

}  // namespace

std::ostream &KvMessageStream() { return MessageStream ? *MessageStream : std::cout; }

std::ostream *KvSetMessageStream(std::ostream *stream)
{
    std::ostream *const previous = MessageStream;
    MessageStream = stream;
    return previous;
}

}  // namespace Korvane
