// Mathematical expressions of header words, evaluated with the muparser library: decimal
// numbers; + and - (lowest), * and /, ^ (power, binds tightest, right-associative); unary minus;
// parentheses; the functions abs, arctan, cos, exp, frac, int, trunc, ln, round, sin, sqr, sqrt;
// the constant pi; and, while a run has registered them, the names H1, H2, TN, NSAMP and
// SAMPINT. Names are not case-sensitive. Every arithmetic failure (division by zero, overflow,
// a function or power outside its domain) is an error, as are syntax errors and unknown names.
#pragma once

#include <memory>
#include <string>

// The values an expression may name while a run has registered them.
struct ExpressionVariables {
    double h1 = 0;
    double h2 = 0;
    double tn = 0;
    double nsamp = 0;
    double sampint = 0;
};

struct ExpressionError {
    std::string description;  // what went wrong, in the evaluator's words
    int position = -1;        // 0-based character of the text where it went wrong; -1: no place
};

class HeaderExpression {
public:
    // An evaluator that knows no variables (a constant expression) until RegisterVariables.
    HeaderExpression();
    ~HeaderExpression();
    HeaderExpression(const HeaderExpression&) = delete;
    HeaderExpression& operator=(const HeaderExpression&) = delete;

    // Makes H1, H2, TN, NSAMP and SAMPINT known; their values are read from `variables` at every
    // evaluation, so the caller changes them between evaluations. Call before SetText.
    void RegisterVariables(ExpressionVariables& variables);
    void RemoveVariables();

    // Takes the text to evaluate. Blanks around it and one closing "=" are allowed. The text is
    // parsed once, on the first evaluation; later evaluations reuse the parse. False (with the
    // error) for a text that can be refused without parsing: empty, or a character the
    // language does not have.
    bool SetText(const std::string& text, ExpressionError& error);
    // The value with the variables' current values, or false with the error. A result that is
    // not a finite number is an error.
    bool Evaluate(double& result, ExpressionError& error);

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    bool ready_ = false;
};

// Evaluates a text once, without variables: what Enter in the expression field does.
bool EvaluateConstantExpression(const std::string& text, double& result, ExpressionError& error);
