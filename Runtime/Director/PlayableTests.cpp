/*
 * Drives single playables and small hand-wired networks, without a graph or a scheduler, and
 * checks clocks, ports, weights and links. The clock test primes a fresh playable per case and
 * compares the time and flags after one advance. The port tests feed in bad indices and weights,
 * and count the log entries or collected exceptions that result. The last two tests wire both ends
 * through the static Playable::Connect, then check that links are cleared on both sides, or that a
 * refused link leaves neither side changed.
 */
#include "Runtime/Director/DirectorTestFixture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Testing/LogCapture.h"

#include <cfloat>
#include <memory>
#include <string>

using PlayableTests = DirectorFixture;

namespace
{
// Kept at file scope because the exception raiser is a plain function pointer and can carry no
// state. Clear it before installing the raiser.
std::vector<std::string> s_RaisedArguments;
void RecordRaisedArgument(ScriptingExceptionKind kind, const char* message)
{
    if (kind == kScriptingArgumentException)
        s_RaisedArguments.push_back(message);
}
} // namespace

TEST_F(PlayableTests, ClocksAdvanceByWrapMode)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        double duration, start, delta;
        // The expected time after the advance by delta; flags below is the exact set expected
        // among wrapped, held and done.
        double time;
        uint32_t flags;
    };
    // An advance from 1.5 by 1.0 reaches 2.5, past the duration of 2.0: loop goes on at 0.5, while
    // hold and none both stop at 2.0 and differ only in the flag. For the tiny duration the result
    // must be 0.0, not some small remainder.
    const Case cases[] = {
        {"loop wraps", kPlayableWrapLoop, 2.0, 1.5, 1.0, 0.5, kPlayableWrapped},
        {"loop below the end", kPlayableWrapLoop, 2.0, 0.5, 1.0, 1.5, 0},
        {"loop of a tiny duration", kPlayableWrapLoop, 1e-7, 0.0, 1.0, 0.0, kPlayableWrapped},
        {"hold at the end", kPlayableWrapHold, 2.0, 1.5, 1.0, 2.0, kPlayableHeld},
        {"hold below the end", kPlayableWrapHold, 2.0, 0.5, 1.0, 1.5, 0},
        {"none reaches the end", kPlayableWrapNone, 2.0, 1.5, 1.0, 2.0, kPlayableDone},
        {"none with the default duration", kPlayableWrapNone, DBL_MAX, 1.5, 1.0, 2.5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Playable p;
        p.SetWrapMode(c.mode);
        p.SetDuration(c.duration);
        p.SetTime(c.start);
        // Without this call the advance by c.delta would be the one swallowed. The 5.0 is large,
        // so it would show in the next check if it were counted.
        p.AdvanceTime(5.0); // consumes the explicit time
        EXPECT_EQ(p.GetTime(), c.start);
        EXPECT_FALSE(p.HasFlag(kPlayableClockMoved));
        p.AdvanceTime(c.delta);
        EXPECT_DOUBLE_EQ(p.GetTime(), c.time);
        // The clock-moved flag is left out of the mask and checked by itself, since it is set even
        // where none of these three is.
        EXPECT_EQ(p.GetFlags() & (kPlayableWrapped | kPlayableHeld | kPlayableDone), c.flags);
        EXPECT_TRUE(p.HasFlag(kPlayableClockMoved));
        EXPECT_EQ(p.GetPreviousTime(), c.start);
    }
    // Hold keeps reporting on later advances.
    Playable hold;
    hold.SetWrapMode(kPlayableWrapHold);
    hold.SetDuration(1.0);
    hold.AdvanceTime(2.0);
    // No SetTime came first, so the advance by 2.0 counts at once and is clamped to 1.0; the
    // further 0.25 must neither move the time nor lose the flag.
    hold.AdvanceTime(0.25);
    EXPECT_EQ(hold.GetTime(), 1.0);
    EXPECT_TRUE(hold.HasFlag(kPlayableHeld));
}

TEST_F(PlayableTests, PortsWeightsAndTheirErrors)
{
    LogCapture log;
    Playable dst, a, b, c;
    // Input port -1 means append, so a, b and c land on ports 0, 1 and 2.
    EXPECT_TRUE(dst.ConnectInput(&a, -1));
    EXPECT_TRUE(dst.ConnectInput(&b, -1));
    EXPECT_TRUE(dst.ConnectInput(&c, -1));
    ASSERT_EQ(dst.GetInputCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dst.GetInputWeight(i), 1.0f);
    // A port out of range reads as -1.0, which can't be mistaken for a stored weight, since the
    // setter ignores negative ones.
    EXPECT_EQ(dst.GetInputWeight(5), -1.0f);
    EXPECT_EQ(dst.GetInputWeight(-1), -1.0f);
    dst.SetInputWeight(0, -0.5f);
    dst.SetInputWeight(-1, 0.5f);
    EXPECT_EQ(dst.GetInputWeight(0), 1.0f);
    dst.SetInputWeight(1, 0.25f);
    EXPECT_EQ(dst.GetInputWeight(1), 0.25f);
    // With three inputs, port 3 is refused and not taken as an append.
    EXPECT_FALSE(dst.ConnectInput(&a, 3));
    EXPECT_FALSE(dst.ConnectInput(&a, -2));
    EXPECT_EQ(log.Count(), 0u);

    Playable other;
    // A new playable already has one output port, so port 0 can be set here while port 1 below
    // does not exist.
    EXPECT_TRUE(a.ConnectOutput(&dst, 0));
    EXPECT_FALSE(a.ConnectOutput(&other, 0));
    EXPECT_EQ(a.GetOutput(0), &dst);
    EXPECT_EQ(log.Count(LogType_Error,
                        "Cannot connect output 0, it is already connected, the tree topology will be invalid. "
                        "Disconnect it first"),
              1u);
    EXPECT_FALSE(a.ConnectOutput(&other, 1));
    EXPECT_EQ(log.Count(LogType_Error, "attempting to explicitely set an output connection to a non-existing port"), 1u);
    dst.DisconnectInput(7);
    dst.DisconnectOutput(-1);
    EXPECT_EQ(log.Count(LogType_Error, "Attempt to disconnect invalid input (7)"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Attempt to disconnect invalid output (-1)"), 1u);

    // Negative counts raise the argument exception and change nothing.
    const ScriptingExceptionRaiser previous = GetScriptingExceptionRaiser();
    // The raiser is global. It is put back before the first check, so a failing check can't leave
    // it installed for later tests.
    SetScriptingExceptionRaiser(&RecordRaisedArgument);
    s_RaisedArguments.clear();
    dst.SetInputCount(-1);
    dst.SetOutputCount(-3);
    SetScriptingExceptionRaiser(previous);
    EXPECT_EQ(dst.GetInputCount(), 3);
    EXPECT_EQ(dst.GetOutputCount(), 1);
    EXPECT_EQ(s_RaisedArguments, (std::vector<std::string>{"Playable Input Count cannot be a negative number.",
                                                           "Playable Output Count cannot be a negative number."}));
}

TEST_F(PlayableTests, AppendingInputsStepsThroughTheSizeClasses)
{
    Playable dst;
    std::vector<std::unique_ptr<Playable>> sources;
    // The class after appending the n-th input (1-based).
    int32_t expectedClass = 0;
    for (int n = 1; n <= 64; ++n)
    {
        // The class steps up at 4, 8, 16 and 32 inputs, so it is 4 from the 32nd on; the 64th adds
        // no step, and the capacity is then 128.
        if (n == 4 || n == 8 || n == 16 || n == 32)
            ++expectedClass;
        // dst keeps raw addresses, so each source lives in its own allocation and stays put while
        // the vector grows.
        sources.push_back(std::make_unique<Playable>());
        ASSERT_TRUE(dst.ConnectInput(sources.back().get(), -1));
        ASSERT_EQ(dst.GetConnections().sizeClass, expectedClass) << n;
    }
    EXPECT_EQ(dst.GetConnections().capacity, 128);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(dst.GetInput(i), sources[static_cast<size_t>(i)].get());
}

TEST_F(PlayableTests, NeighboursForgetPortsThatAreDroppedOrOverwritten)
{
    Playable mixer, clipA, clipB, sink;
    ASSERT_TRUE(Playable::Connect(&clipA, &mixer, 0, -1));
    ASSERT_TRUE(Playable::Connect(&clipB, &mixer, 0, -1));
    // The mixer feeds the sink through its output port 1.
    mixer.SetOutputCount(2);
    ASSERT_TRUE(Playable::Connect(&mixer, &sink, 1, -1));

    // Overwriting input 0 tells the source that was there.
    Playable clipC;
    // An occupied input port accepts a new source, unlike an occupied output port in
    // ConnectOutput, which refuses.
    ASSERT_TRUE(Playable::Connect(&clipC, &mixer, 0, 0));
    EXPECT_EQ(clipA.GetOutput(0), nullptr);
    EXPECT_EQ(mixer.GetInput(0), &clipC);

    // Disconnecting the sink's input clears the port of the mixer that
    // actually points at it (1, not 0).
    Playable::DisconnectInputWithNeighbour(&sink, 0);
    EXPECT_EQ(mixer.GetOutput(1), nullptr);
    // Naming input 0 works because disconnecting emptied the sink's port without removing it.
    ASSERT_TRUE(Playable::Connect(&mixer, &sink, 1, 0));

    // Shrinking drops ports with their neighbours' links.
    mixer.SetInputCount(1);
    // clipB sat on input 1, which the shrink removed; clipC on input 0 keeps its link.
    EXPECT_EQ(clipB.GetOutput(0), nullptr);
    EXPECT_EQ(clipC.GetOutput(0), &mixer);
    mixer.SetOutputCount(1);
    EXPECT_EQ(sink.GetInput(0), nullptr);
}

TEST_F(PlayableTests, AConnectionThatWouldCloseACycleIsRefused)
{
    LogCapture log;
    Playable a, b, c;
    ASSERT_TRUE(Playable::Connect(&b, &a, 0, -1)); // b feeds a
    ASSERT_TRUE(Playable::Connect(&c, &b, 0, -1)); // c feeds b
    c.SetOutputCount(2);
    a.SetOutputCount(1);
    // Data already runs from c through b to a, so this link would close a loop of three. The next
    // line tries the shortest loop, a playable feeding itself.
    EXPECT_FALSE(Playable::Connect(&a, &c, 0, -1)); // a would feed c
    EXPECT_FALSE(a.ConnectInput(&a, -1));
    EXPECT_EQ(log.Count(LogType_Error, "Cannot connect playables: the connection would form a cycle"), 2u);
    // A refused append must not leave an empty port behind: c still has no input, and a has just
    // the one from b.
    EXPECT_EQ(c.GetInputCount(), 0);
    EXPECT_EQ(a.GetInputCount(), 1);
    EXPECT_EQ(a.GetOutput(0), nullptr);
}
