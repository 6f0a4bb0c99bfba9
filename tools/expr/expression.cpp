/*
 * Parses and evaluates the header-word expression language by configuring muparser's bare
 * ParserBase, with no default functions or operators, so that only the listed functions, operators
 * and constant exist. Each operator and function checks its own operands and result, and a failure
 * is thrown as a ParserError carrying a readable text. SetText lowercases the text, screens it
 * character by character and hands it to the parser. Evaluate then runs it with the current values
 * of the variables registered through pointers, and Describe turns any ParserError from either
 * step into an ExpressionError with a 0-based position.
 */
#include "tools/expr/expression.h"

#include <muParserBase.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/number_formats.h"

namespace {

using mu::ParserError;

// Every operation checks its own result, so a failure is found where it happens (1/(1/0) is a
// division by zero, not 0) and named.
double Checked(double result, const char* what) {
    // isfinite rejects both infinities and NaN, so an overflow such as 1e308*10 and an undefined
    // result both end up as the same named error.
    if (std::isfinite(result)) return result;
    throw ParserError(std::string(what));
}

double Add(double a, double b) { return Checked(a + b, "overflow in an addition"); }
double Subtract(double a, double b) { return Checked(a - b, "overflow in a subtraction"); }
double Multiply(double a, double b) { return Checked(a * b, "overflow in a multiplication"); }
double Divide(double a, double b) {
    // Zero is refused before dividing, because a/0 would give an infinity that Checked reports as
    // an overflow rather than as a division by zero.
    if (b == 0) throw ParserError(std::string("division by zero"));
    return Checked(a / b, "overflow in a division");
}
double Power(double a, double b) {
    // 0^-1 would be an infinity, so it is named here as a division; a negative base with a
    // fractional exponent, such as (-8)^0.5, gives NaN and is caught by Checked below.
    if (a == 0 && b < 0) throw ParserError(std::string("division by zero in a power"));
    return Checked(std::pow(a, b), "power that cannot be computed");
}
// Negating a finite number stays finite, so this needs no check.
double Negate(double a) { return -a; }
double Plus(double a) { return a; }

double Abs(double x) { return std::fabs(x); }
double ArcTan(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Exp(double x) { return Checked(std::exp(x), "overflow in exp"); }
// Keeps the sign of x: frac(-2.75) is -2.75 - (-2) = -0.75.
double Frac(double x) { return x - std::trunc(x); }
double Trunc(double x) { return std::trunc(x); }
double Ln(double x) {
    // Written as !(x > 0) so that a NaN argument is refused too, along with 0 and negative
    // numbers.
    if (!(x > 0)) throw ParserError(std::string("ln of a number that is not above 0"));
    return std::log(x);
}
double Round(double x) { return RoundHalfEven(x); }
double Sqr(double x) { return Checked(x * x, "overflow in sqr"); }
double Sqrt(double x) {
    if (x < 0) throw ParserError(std::string("sqrt of a negative number"));
    return std::sqrt(x);
}

// Decimal numbers: digits with an optional fraction and exponent ("12", "1.5", ".5", "5.",
// "1e-3"). No signs (those are operators), no hexadecimal.
int ReadNumber(const char* text, int* position, double* value) {
    // muparser's value-recognition callback: it returns 1 after advancing *position past the
    // characters it used and setting *value, or 0 to leave the text to the parser's other token
    // readers.
    const char* p = text;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    // There must be digits on at least one side of the point, so a lone "." is not a number.
    bool digits = p > text;
    if (*p == '.') {
        const char* fraction = ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        digits = digits || p > fraction;
    }
    if (!digits) return 0;
    // Only a lowercase 'e' is looked for, which is enough because SetText lowercases the text
    // first. If the 'e' has no digits after it ("1.5e"), p stays before the 'e', the number is 1.5
    // and the 'e' is left for the parser.
    if (*p == 'e') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        const char* exponent = q;
        while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
        if (q > exponent) p = q;
    }
    double number = 0;
    // from_chars reads exactly the span scanned above. If it stops short of p, the text is not
    // taken as a number at all.
    const auto [end, error] = std::from_chars(text, p, number);
    if (end != p) return 0;
    // With result_out_of_range, from_chars does not set the value. strtod then tells the two cases
    // apart: "1e400" gives an infinity and throws, while "1e-400" does not and becomes 0.
    if (error == std::errc::result_out_of_range) {
        // Too large for a double is an overflow; too small is 0.
        if (std::isinf(std::strtod(std::string(text, p).c_str(), nullptr)))
            throw ParserError(std::string("number too large"));
        number = 0;
    }
    *position += int(p - text);
    *value = number;
    return 1;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Keeps the leading run of name characters, so "foo*2" gives "foo".
std::string LeadingName(const std::string& token) {
    std::size_t end = 0;
    while (end < token.size() && IsNameChar(token[end])) ++end;
    return token.substr(0, end);
}

// The evaluator's description of a parse or evaluation error.
ExpressionError Describe(const ParserError& e, std::size_t textLength) {
    ExpressionError error;
    // The token is muparser's text at the failing point and may run on past the bad name or
    // character, so the cases below show only the part that matters.
    const std::string token = e.GetToken();
    switch (e.GetCode()) {
        case mu::ecUNASSIGNABLE_TOKEN:
            // A token that starts like a name is reported as an unknown name; any other token is
            // reported by its first character alone.
            if (!token.empty() && IsNameStart(token[0]))
                error.description = "unknown name \"" + LeadingName(token) + "\"";
            else
                error.description = "unexpected \"" + token.substr(0, 1) + "\"";
            break;
        case mu::ecUNEXPECTED_OPERATOR:
            error.description = "unexpected operator \"" + token + "\"";
            break;
        case mu::ecUNEXPECTED_EOF: error.description = "the expression ends too early"; break;
        case mu::ecUNEXPECTED_VAL:
        case mu::ecUNEXPECTED_VAR:
        case mu::ecUNEXPECTED_FUN:
            error.description = "an operator is missing before \"" + token + "\"";
            break;
        case mu::ecUNEXPECTED_PARENS: error.description = "unexpected parenthesis"; break;
        case mu::ecMISSING_PARENS: error.description = "a closing parenthesis is missing"; break;
        case mu::ecTOO_MANY_PARAMS:
        case mu::ecTOO_FEW_PARAMS:
            // Every function defined in InitFun takes exactly one argument, so either count error
            // gets this same text.
            error.description = "the function \"" + token + "\" takes one argument";
            break;
        case mu::ecUNEXPECTED_ARG_SEP:
        case mu::ecUNEXPECTED_ARG: error.description = "unexpected \",\""; break;
        case mu::ecEMPTY_EXPRESSION: error.description = "the expression is empty"; break;
        default: error.description = e.GetMsg(); break;
    }
    // A negative position means the error has no place. Otherwise the position is clamped to the
    // text's length and reported 1-based: a 0-based 4 becomes "at position 5".
    const int position = e.GetPos();
    if (position >= 0) {
        error.position = std::min(position, int(textLength));
        error.description += " at position " + std::to_string(error.position + 1);
    }
    return error;
}

}  // namespace

// muparser's base without its default functions and operators: exactly the language above.
struct HeaderExpression::Parser : public mu::ParserBase {
    Parser() {
        // Registers ReadNumber as the only way numbers are read, so muparser's own number and
        // hexadecimal readers do not apply.
        AddValIdent(ReadNumber);
        InitCharSets();
        InitFun();
        InitConst();
        InitOprt();
    }
    void InitCharSets() override {
        // Only lowercase letters count as name characters, which relies on SetText lowercasing the
        // text; this is how names come to be case-insensitive.
        DefineNameChars("0123456789_abcdefghijklmnopqrstuvwxyz");
        DefineOprtChars("+-*/^");
        DefineInfixOprtChars("+-");
    }
    void InitFun() override {
        DefineFun("abs", Abs);
        DefineFun("arctan", ArcTan);
        DefineFun("cos", Cos);
        DefineFun("exp", Exp);
        DefineFun("frac", Frac);
        DefineFun("int", Trunc);
        DefineFun("trunc", Trunc);
        DefineFun("ln", Ln);
        DefineFun("round", Round);
        DefineFun("sin", Sin);
        DefineFun("sqr", Sqr);
        DefineFun("sqrt", Sqrt);
    }
    void InitConst() override { DefineConst("pi", M_PI); }
    void InitOprt() override {
        // Without the built-in operators there is no comparison, logic, assignment or "?:".
        EnableBuiltInOprt(false);
        // Binary "+" and "-" below use the same characters as these prefix operators; the parser
        // picks one or the other by position in the text.
        DefineInfixOprt("-", Negate);  // below ^: -2^2 is -4
        DefineInfixOprt("+", Plus);
        DefineOprt("+", Add, mu::prADD_SUB);
        DefineOprt("-", Subtract, mu::prADD_SUB);
        DefineOprt("*", Multiply, mu::prMUL_DIV);
        DefineOprt("/", Divide, mu::prMUL_DIV);
        DefineOprt("^", Power, mu::prPOW, mu::oaRIGHT);
    }
    // The length of the text last given to SetExpr, kept so that Describe can clamp positions of
    // errors raised during Eval.
    std::size_t length = 0;
};

HeaderExpression::HeaderExpression() : parser_(std::make_unique<Parser>()) {}
HeaderExpression::~HeaderExpression() = default;

void HeaderExpression::RegisterVariables(ExpressionVariables& v) {
    // The parser keeps the addresses of these five members and reads them at each Eval. The
    // ExpressionVariables object must therefore stay alive until RemoveVariables, and the caller
    // changes the values in place between evaluations.
    parser_->DefineVar("h1", &v.h1);
    parser_->DefineVar("h2", &v.h2);
    parser_->DefineVar("tn", &v.tn);
    parser_->DefineVar("nsamp", &v.nsamp);
    parser_->DefineVar("sampint", &v.sampint);
    // Changing the variable set clears ready_, so Evaluate refuses until SetText is called again.
    ready_ = false;
}

void HeaderExpression::RemoveVariables() {
    parser_->ClearVar();
    ready_ = false;
}

bool HeaderExpression::SetText(const std::string& text, ExpressionError& error) {
    ready_ = false;
    // tolower keeps every character in place, and the only change after it is cutting a trailing
    // "=". An index into lower is therefore also an index into text, which is why error positions
    // and the character shown below can use either.
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A closing "=" as on a calculator; the places of the rest stay those of the text.
    std::size_t end = lower.find_last_not_of(" \t");
    if (end != std::string::npos && lower[end] == '=') lower.erase(end);
    if (lower.find_first_not_of(" \t") == std::string::npos) {
        error = ExpressionError{"the expression is empty", 0};
        return false;
    }
    // Screens the text before muparser sees it, for example "2 # 3" gives 'unexpected "#" at
    // position 3' with position 2. A byte that is not printable ASCII is reported only as
    // "character".
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = lower[i];
        if (IsNameChar(c) || c == '.' || c == ' ' || c == '\t' || c == '(' || c == ')' ||
            std::string("+-*/^").find(c) != std::string::npos)
            continue;
        const std::string shown = static_cast<unsigned char>(c) < 0x80 && std::isprint(c)
                                      ? "\"" + std::string(1, text[i]) + "\""
                                      : "character";
        error = ExpressionError{"unexpected " + shown + " at position " + std::to_string(i + 1),
                                int(i)};
        return false;
    }
    try {
        // Errors that SetExpr throws are described the same way as errors from Eval, and in either
        // case ready_ stays false.
        parser_->SetExpr(lower);
    } catch (const ParserError& e) {
        error = Describe(e, lower.size());
        return false;
    }
    parser_->length = lower.size();
    ready_ = true;
    return true;
}

bool HeaderExpression::Evaluate(double& result, ExpressionError& error) {
    // Also reached when SetText failed or was never called, and after the variable set has
    // changed.
    if (!ready_) {
        error = ExpressionError{"the expression is empty", 0};
        return false;
    }
    try {
        result = parser_->Eval();
    } catch (const ParserError& e) {
        error = Describe(e, parser_->length);
        return false;
    }
    if (!std::isfinite(result)) {  // each operation checks itself; this is the last guard
        error = ExpressionError{"the result is not a finite number", -1};
        return false;
    }
    return true;
}

bool EvaluateConstantExpression(const std::string& text, double& result, ExpressionError& error) {
    // A fresh evaluator with no registered variables: a text that names h1, tn and the like fails
    // here, since those names are unknown.
    HeaderExpression expression;
    return expression.SetText(text, error) && expression.Evaluate(result, error);
}
