// The engine's message stream: standard output by default, the host's stream
// once set, and back again; every kind of engine message follows it.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "capture.h"
#include "kvexception.h"
#include "kvguard.h"
#include "manager/kvmanagerid.h"
#include "tools/kvcimageloader.h"
#include "tools/kvmessages.h"

namespace {

void Throws()
{
    KV_GUARD_BEGIN("void Throws()");
    throw std::runtime_error("x");
    KV_GUARD_END;
}

// Writes one message of each kind the engine has: a call-stack report, the
// singletons' warning, an image reader's refusal.
void SayEverything()
{
    EXPECT_THROW(Throws(), std::runtime_error);
    KvManagerId::CreateSingleton();
    KvManagerId::CreateSingleton();
    KvCImageLoader image;
    EXPECT_THROW(image.LoadBMP("no-such-picture.bmp"), KvCExpFileNotFound);
}

void ExpectEverything(const std::string &text)
{
    EXPECT_NE(text.find("*********************CALL STACK*********************\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("* Module : void Throws()\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Error singleton already created\n"), std::string::npos) << text;
    EXPECT_NE(text.find("KvCImageLoader::LoadBMP ==>File Not Found : no-such-picture.bmp\n"),
              std::string::npos)
        << text;
}

TEST(KvMessages, GoToStandardOutputByDefault)
{
    EXPECT_EQ(&Korvane::KvMessageStream(), &std::cout);
    KvTest::CoutCapture capture;
    SayEverything();
    ExpectEverything(capture.Text());
}

TEST(KvMessages, GoToTheStreamTheHostSetsAndNowhereElse)
{
    std::ostringstream host;
    KvTest::CoutCapture capture;
    EXPECT_EQ(Korvane::KvSetMessageStream(&host), nullptr);
    SayEverything();
    EXPECT_EQ(Korvane::KvSetMessageStream(nullptr), &host);
    ExpectEverything(host.str());
    EXPECT_EQ(capture.Text(), "");

    // Unset: standard output again, the host's stream untouched.
    const std::string kept = host.str();
    SayEverything();
    EXPECT_EQ(host.str(), kept);
    ExpectEverything(capture.Text());
}

TEST(KvMessages, AScopedStreamPutsBackWhatWasSetBefore)
{
    std::ostringstream outer;
    std::ostringstream inner;
    KvTest::CoutCapture capture;
    {
        Korvane::KvScopedMessageStream first(outer);
        {
            Korvane::KvScopedMessageStream second(inner);
            EXPECT_EQ(&Korvane::KvMessageStream(), &inner);
            Korvane::KvMessageStream() << "inner" << std::endl;
        }
        EXPECT_EQ(&Korvane::KvMessageStream(), &outer);
        Korvane::KvMessageStream() << "outer" << std::endl;
    }
    EXPECT_EQ(&Korvane::KvMessageStream(), &std::cout);
    EXPECT_EQ(inner.str(), "inner\n");
    EXPECT_EQ(outer.str(), "outer\n");
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace
