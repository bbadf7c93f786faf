// Where the engine's messages go: its call-stack reports, the singletons'
// warning, the image readers' and the texture's refusals, object dumps.
// Standard output unless the host names another stream, so that an editor or
// a renderer can show, keep or drop them without taking over std::cout.
//
// The stream is set for the calling thread only (another thread's messages
// still go to standard output or to what that thread set): set it on the
// thread that drives the engine, between engine calls. The managers'
// listings keep their own stream (KvManager::SetOutputStream).
#pragma once

#include <iosfwd>

namespace Korvane {

// The stream engine messages are written to now: the one last set, or
// std::cout.
std::ostream &KvMessageStream();

// Sends engine messages to `stream` from now on; null means std::cout again.
// The stream must outlive its use. Answers the stream set before (null for
// std::cout), so that a caller can put it back.
std::ostream *KvSetMessageStream(std::ostream *stream);

// Sends engine messages to `stream` for its own lifetime and then puts back
// whatever was set before.
class KvScopedMessageStream {
public:
    explicit KvScopedMessageStream(std::ostream &stream) : m_pPrevious(KvSetMessageStream(&stream)) {}
    ~KvScopedMessageStream() { KvSetMessageStream(m_pPrevious); }
    KvScopedMessageStream(const KvScopedMessageStream &) = delete;
    KvScopedMessageStream &operator=(const KvScopedMessageStream &) = delete;

private:
    std::ostream *m_pPrevious;
};

}  // namespace Korvane
