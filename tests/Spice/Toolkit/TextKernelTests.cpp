/*
 * Runs parseTextKernel on kernel text held in string literals and checks one side of the variant
 * it returns. Good input goes through parsed, which hands back the assignments in file order, and
 * numbers or texts then pick out the value type a test expects. Bad input is taken straight from
 * the variant as a TextKernelError. parseKernelNumber is also tried alone, on single tokens.
 */
#include <gtest/gtest.h>

#include "Spice/Toolkit/TextKernel.hpp"

using namespace spice::toolkit;

namespace {

// ADD_FAILURE records the parser's message but does not stop the test. On an error the std::get
// below then throws and ends it.
std::vector<KernelAssignment> parsed(const std::string& text) {
    auto result = parseTextKernel(text, "test.tk");
    if (auto* error = std::get_if<TextKernelError>(&result)) ADD_FAILURE() << error->message;
    return std::get<std::vector<KernelAssignment>>(result);
}

// The get doubles as a type check, since it throws when the assignment holds strings. The
// reference points into a, so the assignment must outlive it.
const std::vector<double>& numbers(const KernelAssignment& a) { return std::get<std::vector<double>>(a.values); }
const std::vector<std::string>& texts(const KernelAssignment& a) { return std::get<std::vector<std::string>>(a.values); }

} // namespace

TEST(TextKernel, ReadsEverySyntaxForm) {
    const auto a = parsed(R"(KPL/PCK
Comment text before the first data section, with = signs and 'quotes' ignored.
\begindata
SINGLE        = 1.5D3
LOWER_D       = -2.5d-2
LIST          = ( 1, 2 3,,4
                  +5 .5 6. 1E2 )
TEXT          = 'Cassini''s clock'
TEXTS         = ( 'a' 'b//'
                  'c' )
APPENDED     += ( 7 )
DATE          = @1972-JAN-1
BODY699_RADII=(60268 60268 54364)
\begintext
IGNORED = 3
\begindata
AFTER_TEXT = 'again'
)");
    // Nine, because IGNORED stands after \begintext and is skipped. The assert also guards the
    // indexing below.
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0].name, "SINGLE");
    EXPECT_EQ(numbers(a[0]), std::vector<double>{1500.0});
    EXPECT_DOUBLE_EQ(numbers(a[1])[0], -0.025);
    // Blanks, commas and the line break all separate values, and the doubled comma adds no
    // element.
    EXPECT_EQ(numbers(a[2]), (std::vector<double>{1, 2, 3, 4, 5, 0.5, 6, 100}));
    EXPECT_EQ(texts(a[3]), std::vector<std::string>{"Cassini's clock"});
    EXPECT_EQ(texts(a[4]), (std::vector<std::string>{"a", "b//", "c"}));
    EXPECT_TRUE(a[5].append);
    EXPECT_FALSE(a[0].append);
    // @-dates are seconds past J2000 counted without leap seconds.
    EXPECT_DOUBLE_EQ(numbers(a[6])[0], -883656000.0);
    EXPECT_EQ(numbers(a[7]), (std::vector<double>{60268, 60268, 54364}));
    EXPECT_EQ(a[8].name, "AFTER_TEXT");
    EXPECT_EQ(a[2].line, 6u);
}

TEST(TextKernel, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* shortMessage;
        const char* line;
    };
    const Case cases[] = {
        {"\\begindata\nA = ( 1 2\n\\begintext\n", "SPICE(UNBALANCEDPAREN)", "line 2"},
        {"\\begindata\nA = 1\nB = ( 1 'x' )\n", "SPICE(TYPEMISMATCH)", "line 3"},
        {"\\begindata\n\nA = 'open\n", "SPICE(UNBALANCEDQUOTE)", "line 3"},
        {"\\begindata\nA = 1.2.3\n", "SPICE(NUMBEREXPECTED)", "line 2"},
        {"\\begindata\nA 1\n", "SPICE(BADVARASSIGN)", "line 2"},
        {"\\begindata\nA = )\n", "SPICE(UNBALANCEDPAREN)", "line 2"},
        {"\\begindata\nA = ( )\n", "SPICE(BADVARASSIGN)", "line 2"},
        {"\\begindata\nA = 1 2\n", "SPICE(KERNELPOOLSYNTAX)", "line 2"},
        {"\\begindata\nA = @1972-FOO-1\n", "SPICE(BADTIMESPEC)", "line 2"},
        {"\\begindata\nA_NAME_THAT_IS_FAR_TOO_LONG_FOR_THE_POOL = 1\n", "SPICE(BADVARNAME)", "line 2"},
        {"\\begindata\nA = ( 1\n", "SPICE(UNBALANCEDPAREN)", "line 2"},
    };
    for (const auto& c : cases) {
        auto result = parseTextKernel(c.text, "bad.tk");
        auto* error = std::get_if<TextKernelError>(&result);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->shortMessage, c.shortMessage) << c.text;
        EXPECT_NE(error->message.find(c.line), std::string::npos) << error->message;
        EXPECT_NE(error->message.find("bad.tk"), std::string::npos) << error->message;
    }
}

TEST(TextKernel, NumbersInKernelNotation) {
    EXPECT_EQ(parseKernelNumber("1D0"), 1.0);
    EXPECT_EQ(parseKernelNumber("+7"), 7.0);
    EXPECT_EQ(parseKernelNumber("-.25"), -0.25);
    EXPECT_FALSE(parseKernelNumber("1D"));
    // 1E999 exceeds the range of a double and is refused rather than read as infinity.
    EXPECT_FALSE(parseKernelNumber("1E999"));
    EXPECT_FALSE(parseKernelNumber("0x10"));
    EXPECT_FALSE(parseKernelNumber(""));
}
