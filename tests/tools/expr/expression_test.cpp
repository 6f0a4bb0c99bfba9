// The expression language: precedence and associativity, the functions, names in any case, the
// number syntax, and every kind of error with its place in the text.
#include "tools/expr/expression.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ValueCase {
    const char* text;
    double value;
};

TEST(Expression, OperatorsFunctionsAndNumbers) {
    // EvaluateConstantExpression parses and evaluates in one call. "1e-400" underflows to 0 and
    // passes, while "1e400" in the error table is refused. A single closing "=" with blanks around
    // it is accepted.
    const ValueCase cases[] = {
        // precedence and associativity
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"2*3^2", 18},
        {"-2^2", -4},  // ^ binds tighter than unary minus
        {"-(2)^2", -4},
        {"(-2)^2", 4},
        {"2^3^2", 512},  // right-associative: 2^(3^2)
        {"2^-2", 0.25},
        {"8/2/2", 2},
        {"8-2-2", 4},
        {"2*-3", -6},
        {"2--3", 5},
        {"-3+5", 2},
        {"+4", 4},
        {"12/5*5", 12},
        // functions
        {"abs(-2.5)", 2.5},
        {"arctan(1)", M_PI / 4},
        {"cos(0)", 1},
        {"exp(1)", M_E},
        {"frac(2.75)", 0.75},
        {"frac(-2.75)", -0.75},
        {"int(-2.7)", -2},
        {"int(2.7)", 2},
        {"trunc(-2.7)", -2},
        {"ln(exp(2))", 2},
        {"round(2.5)", 2},  // halves to even
        {"round(3.5)", 4},
        {"round(-2.5)", -2},
        {"round(-2.6)", -3},
        {"sin(pi/2)", 1},
        {"sqr(-3)", 9},
        {"sqrt(16)", 4},
        {"pi", M_PI},
        {"sqr(sqrt(2))*2", 4},
        // names in any case
        {"PI", M_PI},
        {"Sqrt(4)+ABS(-1)", 3},
        {"ROUND(0.5)", 0},
        // numbers
        {"1e3", 1000},
        {"1.5E-1", 0.15},
        {".5", 0.5},
        {"5.", 5},
        {"007", 7},
        {"1e-400", 0},
        // blanks and a closing "="
        {"  2 +\t3 ", 5},
        {"2+3=", 5},
        {"2+3 = ", 5},
    };
    for (const ValueCase& c : cases) {
        double value = 0;
        ExpressionError error;
        ASSERT_TRUE(EvaluateConstantExpression(c.text, value, error))
            << c.text << ": " << error.description;
        // The tolerance is relative for values above 1 and absolute below: 1e-12 for 0.15, 1e-9
        // for 1000.
        EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
    }
}

struct ErrorCase {
    const char* text;
    const char* description;
    int position;  // 0-based, -1 for none
};

TEST(Expression, EveryKindOfErrorIsReportedWithItsPlace) {
    // The position field is 0-based while the text counts from 1: "2+" fails at index 2, reported
    // as "position 3". Failures found while computing have no place and give -1. A minus after a
    // binary operator is read as a sign ("2--3" is 5), but two leading minus signs are refused.
    // "0x10" reads the number 0 and then the name x10.
    const ErrorCase cases[] = {
        {"", "the expression is empty", 0},
        {"   ", "the expression is empty", 0},
        {"=", "the expression is empty", 0},
        {"2+", "the expression ends too early at position 3", 2},
        {"2 3", "an operator is missing before \"3\" at position 3", 2},
        {"(2+3", "a closing parenthesis is missing at position 5", 4},
        {"2)", "unexpected parenthesis at position 2", 1},
        {"2 + foo", "unknown name \"foo\" at position 5", 4},
        {"h1*2", "unknown name \"h1\" at position 1", 0},  // no variables outside a run
        {"sin", "unknown name \"sin\" at position 1", 0},  // a function needs parentheses
        {"pi()", "unexpected parenthesis at position 3", 2},
        {"tan(1)", "unknown name \"tan\" at position 1", 0},  // not in the language
        {"1<2", "unexpected \"<\" at position 2", 1},
        {"1,2", "unexpected \",\" at position 2", 1},
        {"h1=5", "unexpected \"=\" at position 3", 2},
        {"2 = 3", "unexpected \"=\" at position 3", 2},
        {"1?2:3", "unexpected \"?\" at position 2", 1},
        {"--2", "unexpected operator \"-\" at position 3", 2},
        {"0x10", "unknown name \"x10\" at position 2", 1},
        // arithmetic failures
        {"1/0", "division by zero", -1},
        {"1/(1/0)", "division by zero", -1},
        {"5/(2-2)", "division by zero", -1},
        {"sqrt(-1)", "sqrt of a negative number", -1},
        {"ln(0)", "ln of a number that is not above 0", -1},
        {"ln(-2)", "ln of a number that is not above 0", -1},
        {"10^400", "power that cannot be computed", -1},
        {"(-8)^(1/3)", "power that cannot be computed", -1},
        {"0^-1", "division by zero in a power", -1},
        {"exp(1000)", "overflow in exp", -1},
        {"1e300*1e300", "overflow in a multiplication", -1},
        {"1e308+1e308", "overflow in an addition", -1},
        {"-1e308-1e308", "overflow in a subtraction", -1},
        {"1e308/1e-308", "overflow in a division", -1},
        {"sqr(1e200)", "overflow in sqr", -1},
        {"1e400", "number too large", -1},
    };
    for (const ErrorCase& c : cases) {
        double value = 0;
        ExpressionError error;
        EXPECT_FALSE(EvaluateConstantExpression(c.text, value, error)) << c.text << " = " << value;
        EXPECT_EQ(error.description, c.description) << c.text;
        EXPECT_EQ(error.position, c.position) << c.text;
    }
}

TEST(Expression, VariablesAreReadAtEveryEvaluationFromOneParse) {
    // HeaderExpression reads the ExpressionVariables registered here at each evaluation, so
    // changing v between calls changes the result of one parse. Names match in any case, as H1, Tn
    // and SAMPINT show. For t = 2 the value is 2000 + 7 + 0.2 + 2 * 3 = 2013.2.
    ExpressionVariables v;
    HeaderExpression e;
    e.RegisterVariables(v);
    ExpressionError error;
    ASSERT_TRUE(e.SetText("H1*1000 + h2 + Tn/10 + nsamp*SAMPINT", error));
    for (int t = 1; t <= 3; ++t) {
        v.h1 = t;
        v.h2 = 7;
        v.tn = t;
        v.nsamp = 2;
        v.sampint = 3;
        double value = 0;
        ASSERT_TRUE(e.Evaluate(value, error)) << error.description;
        EXPECT_DOUBLE_EQ(value, t * 1000 + 7 + t / 10.0 + 6);
    }
    // A variable that makes the expression fail fails that evaluation only.
    ASSERT_TRUE(e.SetText("100/(TN-2)", error));
    double value = 0;
    // With TN = 2 the divisor is 0. With TN = 4 it is 2, giving 100 / 2 = 50 from the same parse.
    v.tn = 2;
    EXPECT_FALSE(e.Evaluate(value, error));
    EXPECT_EQ(error.description, "division by zero");
    v.tn = 4;
    ASSERT_TRUE(e.Evaluate(value, error));
    EXPECT_DOUBLE_EQ(value, 50);
    // Removed again, the names are unknown.
    e.RemoveVariables();
    // SetText still accepts "h1" after the variables are removed; the unknown name is only
    // reported when Evaluate runs.
    ASSERT_TRUE(e.SetText("h1", error));
    EXPECT_FALSE(e.Evaluate(value, error));
    EXPECT_EQ(error.description, "unknown name \"h1\" at position 1");
}

TEST(Expression, AnInfiniteHeaderValueIsNoResult) {
    ExpressionVariables v;
    HeaderExpression e;
    e.RegisterVariables(v);
    ExpressionError error;
    ASSERT_TRUE(e.SetText("h1", error));
    // An infinite variable value makes the evaluation fail instead of yielding infinity.
    v.h1 = INFINITY;
    double value = 0;
    EXPECT_FALSE(e.Evaluate(value, error));
    EXPECT_EQ(error.description, "the result is not a finite number");
}

}  // namespace
