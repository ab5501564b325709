#pragma once
// Conditions over named fields and variables, as the browses' filters and the reports'
// selections write them:
//
//     UPPER(ros:MODROAD) = UPPER(BRW1::Sort1:Reset:roa:rptmark) AND (roa:rptmark=ros:modroad)
//     (ros:modmfgr>'')
//
// The language: names bound by a NameScope; text literals in single quotes ('' for a quote);
// numbers (12, 3.50); UPPER(x); = <> < > <= >=; AND, OR, NOT and parentheses, keywords in any
// case.  Texts compare as the stored texts do: byte by byte by character code, letter case
// counting, trailing blanks ignored (the shorter text counts as padded with blanks).  UPPER
// turns the letters a to z into capitals, as the store's case-insensitive keys do.  A number
// compared with a text reads the text as a number (blank or not a number: 0).  A value used
// as a condition holds when it is a non-zero number or a text that is not blank.
//
// An expression is compiled once against a scope and then evaluated for each record; an
// evaluation reads the buffers and variables the names are bound to and allocates nothing.
//
//     std::string error;
//     std::optional<Expression> filter = Expression::compile(text, scope, &error);
//     if (!filter) { /* error says what and where */ }
//     ... if (filter->holds()) keep the record ...

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/decimal.h"
#include "data/name_scope.h"

namespace velmora::data {

class Expression {
  public:
    // nullopt, and `error` says what is wrong and at which character, when the text does not
    // parse or names something the scope does not know.
    static std::optional<Expression> compile(std::string_view text, const NameScope& scope,
                                             std::string* error = nullptr);

    // Whether the condition holds for what the bound buffers and variables hold now.
    bool holds() const;
    // Marks in `wanted` (a flag for each field of the record, then one for its memo) what
    // the expression reads of `record`.
    void markFieldsRead(const Record& record, std::vector<bool>& wanted) const;
    // Appends to `out` what the expression reads now of everything but `record`: its variables
    // and the fields of other buffers.  Equal texts: it holds for the same records of `record`.
    void appendValuesBeside(const Record& record, std::string& out) const;

    enum class Op : uint8_t {
        Text, Number, Name, Upper, Not, And, Or, Equal, NotEqual, Less, Greater, LessEqual,
        GreaterEqual
    };

  private:
    struct Node {
        Op op = Op::Number;
        int left = -1;   // operand nodes; Upper and Not use `left`
        int right = -1;
        int literal = -1;              // Text: index into texts_
        Decimal number;                // Number
        NameBinding binding;           // Name: a copy, so the scope may go
    };
    struct Value;

    Value evaluate(int node) const;
    // The terms of the top-level AND chain, left to right.
    bool truth(int node) const;

    friend class ExpressionParser;
    std::vector<Node> nodes_;
    std::vector<std::string> texts_;
    int root_ = -1;
};

}  // namespace velmora::data
