/*
 * Checks the logger's filter, what Debug's calls leave in the captured log, and the errors that
 * bad formats raise. The tests take their logger from Debug, so those that change its filter or
 * enabled flag set them back at the end. TakeLog hands over the captured entries, which are then
 * compared by index.
 */
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Object.h"

namespace
{
using namespace DorodEngine;
using events_test::Raised;

class LoggerTest : public events_test::ManagedTest
{
};

// Builds a managed argument array in list order; an empty list gives an array of length 0, not
// null.
vo::Array<vo::Vo2ZozObject*>* Args(std::initializer_list<vo::Vo2ZozObject*> values)
{
    auto* args = vo::Array<vo::Vo2ZozObject*>::New(static_cast<intptr_t>(values.size()));
    intptr_t i = 0;
    for (vo::Vo2ZozObject* v : values)
        args->Data()[i++] = v;
    return args;
}

TEST_F(LoggerTest, TheTypeFilterPassesTypesUpToItsOwnAndAlwaysExceptions)
{
    Logger_o* logger = Debug_o::dorodLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->get_filterLogType(), kLogTypeLog);
    EXPECT_TRUE(logger->get_logEnabled());
    struct Case
    {
        int32_t filter;
        const char* allowed; // per log type 0..4
    };
    // Each string reads types 0 to 4 from left to right: under the warning filter, 11101 passes
    // error, assert and warning, drops log and passes exception.
    const Case cases[] = {
        {kLogTypeLog, "11111"},       {kLogTypeWarning, "11101"}, {kLogTypeAssert, "11001"},
        {kLogTypeError, "10001"},     {kLogTypeException, "00001"},
    };
    for (const Case& c : cases)
    {
        logger->set_filterLogType(c.filter);
        std::string allowed;
        for (int32_t type = 0; type <= 4; ++type)
            allowed += logger->IsLogTypeAllowed(type) ? '1' : '0';
        EXPECT_EQ(allowed, c.allowed) << "filter " << c.filter;
    }
    // Filter 3 lets every type through, so the refusals below can come only from the enabled flag.
    logger->set_filterLogType(kLogTypeLog);
    logger->set_logEnabled(false);
    // Type 4 is refused too, as the enabled flag is tested before the rule for exceptions.
    for (int32_t type = 0; type <= 4; ++type)
        EXPECT_FALSE(logger->IsLogTypeAllowed(type));
    logger->set_logEnabled(true);
}

TEST_F(LoggerTest, DebugWritesThroughTheLoggerWithItsTypesAndContext)
{
    Logger_o* logger = Debug_o::dorodLogger();
    Object_o* context = static_cast<Object_o*>(vo::ObjectNew(Object_o::vo_Class()));
    // Drops the Log call that follows, since type 3 is above 2.
    logger->set_filterLogType(kLogTypeWarning);
    Debug_o::Log(vo::StringNew("dropped"));
    Debug_o::LogWarning(vo::StringNew("careful"), context);
    Debug_o::LogError(nullptr);
    float half = 0.5f;
    Debug_o::LogWarning(vo::Box(vo::corlib::Single(), &half));
    // Doubled braces come out single; {0,3} pads "a" on the left to width 3 and {1,-3} pads "b" on
    // the right.
    Debug_o::LogErrorFormat(context, vo::StringNew("{1}-{0} {{x}} [{0,3}] [{1,-3}]"),
                         Args({vo::StringNew("a"), vo::StringNew("b")}));
    Debug_o::LogException(vo::CreateException(vo::corlib::InvalidOperationException(), "boom"));
    // Opens the filter again, so that only the enabled flag can stop the next two calls, the
    // exception included.
    logger->set_filterLogType(kLogTypeLog);
    logger->set_logEnabled(false);
    Debug_o::LogError(vo::StringNew("off"));
    Debug_o::LogException(vo::CreateException(vo::corlib::InvalidOperationException(), "not logged"));
    logger->set_logEnabled(true);

    std::vector<events_test::CapturedLog> log = TakeLog();
    // Eight calls were made; "dropped", "off" and "not logged" must be missing.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].type, kLogTypeWarning);
    EXPECT_EQ(log[0].text, "careful");
    EXPECT_EQ(log[0].context, context);
    EXPECT_EQ(log[1].type, kLogTypeError);
    EXPECT_EQ(log[1].text, "Null");
    EXPECT_EQ(log[1].context, nullptr);
    // Any other message object logs its own text.
    EXPECT_EQ(log[2].text, "0.5");
    EXPECT_EQ(log[3].text, "b-a {x} [  a] [b  ]");
    EXPECT_EQ(log[3].context, context);
    EXPECT_EQ(log[4].type, kLogTypeException);
    EXPECT_EQ(log[4].text, "boom");
}

TEST_F(LoggerTest, ABadFormatRaisesBeforeAnythingIsLogged)
{
    Logger_o* logger = Debug_o::dorodLogger();
    struct Case
    {
        const char* format;
        const char* raised;
    };
    // One argument is passed, so "{1}" is out of range; the others are an unclosed item, a lone
    // closing brace and an index that is no number.
    const Case cases[] = {
        {"{1}", "System.FormatException: Index (zero based) must be greater than or equal to zero and less than the "
                "size of the argument list."},
        {"{0", "System.FormatException: Input string was not in a correct format."},
        {"}", "System.FormatException: Input string was not in a correct format."},
        {"{x}", "System.FormatException: Input string was not in a correct format."},
    };
    // The type has to pass the filter, or the handler would never see the format and nothing would
    // raise.
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { logger->LogFormat(kLogTypeLog, nullptr, vo::StringNew(c.format), Args({nullptr})); }),
                  c.raised)
            << c.format;
    EXPECT_EQ(Raised([&] { logger->LogFormat(kLogTypeLog, nullptr, nullptr, Args({})); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: format");
    // An entry here would mean that something was written before the format had been checked.
    EXPECT_TRUE(TakeLog().empty());
}
} // namespace
