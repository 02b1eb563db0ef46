// parseCommandArguments: what it asks the engine, in which order, and what it keeps.
#include <gtest/gtest.h>

#include "rig.hpp"

namespace orvel::plugin::testing {
namespace {

// Runs parseCommandArguments against a FakeEngine that logs its calls, and checks both the parsed
// CommandArguments and the order in which the members were asked. The parser fetches the bracket
// text, then the count, then for each element its text, its type and, for a known type, its value.
// Further cases cover counts below 1, unknown type codes, failing members and a null callback
// pointer.
TEST(ParseCommandArguments, AsksTextTypeValuePerElementInOrder) {
    FakeEngine engine;
    const CommandArguments args = parseCommandArguments(&engine, R"(x("a", 2, "c"))");
    EXPECT_EQ(engine.calls, (std::vector<std::string>{
                                R"(CBGetBrackets(x("a", 2, "c")))",
                                R"(CBCountBracketElements("a", 2, "c"))",
                                R"(CBGetBracketElement("a", 2, "c", 1))",
                                R"(CBGetElementType("a"))",
                                R"(CBGetStringElementValue("a"))",
                                R"(CBGetBracketElement("a", 2, "c", 2))",
                                R"(CBGetElementType(2))",
                                R"(CBGetNumElementValue(2))",
                                R"(CBGetBracketElement("a", 2, "c", 3))",
                                R"(CBGetElementType("c"))",
                                R"(CBGetStringElementValue("c"))",
                            }));
    ASSERT_EQ(args.count, 3);
    ASSERT_EQ(args.elements.size(), 3u);
    // `text` keeps the quotes and `lit` drops them, while `num` stays 0 for a literal; a number
    // keeps its source form in `text` and leaves `lit` empty.
    EXPECT_EQ(args.elements[0], (DataElement{dtLiteral, 0.0, "a", "\"a\""}));
    EXPECT_EQ(args.elements[1], (DataElement{dtNumeric, 2.0, "", "2"}));
    EXPECT_EQ(args.elements[2], (DataElement{dtLiteral, 0.0, "c", "\"c\""}));
}

TEST(ParseCommandArguments, NoPositiveCountKeepsOneBlankNumericEntry) {
    struct Case {
        const char* line;
        // Unset, the fake counts the elements itself; set, it reports this number whatever the
        // brackets hold, so x(1) can claim -3.
        std::optional<std::int32_t> reported;
        std::int32_t count;
    };
    for (const Case& c :
         {Case{"x()", std::nullopt, 0}, Case{"x(  )", std::nullopt, 0}, Case{"x(1)", -3, -3}, Case{"x(1)", 0, 0}}) {
        SCOPED_TRACE(c.line);
        FakeEngine engine;
        engine.countOverride = c.reported;
        const CommandArguments args = parseCommandArguments(&engine, c.line);
        // A negative count is kept as reported, not raised to 0, yet one entry remains, so reading
        // elements[0] stays valid.
        EXPECT_EQ(args.count, c.count);
        ASSERT_EQ(args.elements.size(), 1u);
        EXPECT_EQ(args.elements[0], DataElement{});
        EXPECT_EQ(args.elements[0].dataType, dtNumeric);
        EXPECT_EQ(engine.memberOrder(), (std::vector<std::string>{"CBGetBrackets", "CBCountBracketElements"}));
    }
}

TEST(ParseCommandArguments, UnknownTypeKeepsCodeAndTextAndAsksNoValue) {
    FakeEngine engine;
    engine.typeOverrides["@thing"] = 7;
    const CommandArguments args = parseCommandArguments(&engine, "x(@thing, -4.25)");
    ASSERT_EQ(args.count, 2);
    EXPECT_EQ(args.elements[0], (DataElement{7, 0.0, "", "@thing"}));
    EXPECT_EQ(args.elements[1], (DataElement{dtNumeric, -4.25, "", "-4.25"}));
    // The single value call belongs to -4.25. After type 7 the parser moves straight on to the
    // next element's text.
    EXPECT_EQ(
        engine.memberOrder(),
        (std::vector<std::string>{"CBGetBrackets", "CBCountBracketElements", "CBGetBracketElement", "CBGetElementType",
                                  "CBGetBracketElement", "CBGetElementType", "CBGetNumElementValue"}));
}

TEST(ParseCommandArguments, LiteralsKeepCommasAndBlanksInsideQuotes) {
    FakeEngine engine;
    const CommandArguments args = parseCommandArguments(&engine, R"(x(" a, b ", ""))");
    // The comma inside the first literal does not split it, so the count is 2. The empty literal
    // differs from a blank entry by its dtLiteral type.
    ASSERT_EQ(args.count, 2);
    EXPECT_EQ(args.elements[0].lit, " a, b ");
    EXPECT_EQ(args.elements[1].lit, "");
    EXPECT_EQ(args.elements[1].dataType, dtLiteral);
}

TEST(ParseCommandArguments, EveryEngineFailurePropagates) {
    for (const char* member : {"CBGetBrackets", "CBCountBracketElements", "CBGetBracketElement", "CBGetElementType",
                               "CBGetNumElementValue", "CBGetStringElementValue"}) {
        SCOPED_TRACE(member);
        FakeEngine engine;
        engine.failOn(member);
        try {
            // One literal and one number are needed so that both value members are reached;
            // without either, its failure would never fire and the case would report "no error".
            parseCommandArguments(&engine, R"(x("a", 1))");
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.number, FakeEngine::kEngineError);
            EXPECT_EQ(e.description, std::string(member) + " failed");
        }
    }
}

// The count is taken once: an engine that reports more elements than it holds is asked for
// the missing one, and its error ends the parse.
TEST(ParseCommandArguments, CountBeyondTheElementsFailsOnTheMissingOne) {
    FakeEngine engine;
    engine.countOverride = 3;
    EXPECT_THROW(parseCommandArguments(&engine, R"(x("a", 1))"), ScriptError);
    // Elements 1 and 2 parse normally and number 3 throws; as the last logged call, it shows that
    // nothing was asked afterwards.
    EXPECT_EQ(engine.calls.back(), R"(CBGetBracketElement("a", 1, 3))");
}

TEST(ParseCommandArguments, WithoutCallbacksFailsAsObjectNotSet) {
    try {
        parseCommandArguments(nullptr, "x()");
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.number, kErrObjectNotSet);
        EXPECT_FALSE(e.description.empty());
    }
}

}  // namespace
}  // namespace orvel::plugin::testing
