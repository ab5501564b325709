/*
 * Turns the text of a condition into a flat table of nodes and evaluates that table against live
 * record buffers and variables. Expression::compile runs an ExpressionParser once; the parser
 * appends nodes to the Expression in progress, operands before the operator that refers to them by
 * index, and leaves the outermost node in root_. holds() then walks from root_ through two
 * mutually recursive functions: truth() decides conditions and evaluate() yields values, each
 * handing the other the operators it does not treat itself. Names are resolved while compiling,
 * and the records and variables behind them must outlive the expression.
 */
#include "data/expression.h"

#include <cstring>
#include <string>

namespace velmora::data {

namespace {

// Deeper nesting than any condition a person writes; it keeps a hostile text from exhausting
// the stack of the recursive parser and evaluator.
constexpr int kMaxDepth = 64;

// Bytes outside a to z pass unchanged, accented letters included, so UPPER does not make an
// accented small letter equal to its capital.
constexpr unsigned char upperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The colon counts as part of a name but cannot begin one, so BRW1::Sort1:Reset:roa:rptmark is
// read as a single name.
bool isNamePart(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == ':';
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(static_cast<unsigned char>(a[i])) != upperAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Strips the blank character alone: a text holding just a tab is not blank and counts as true.
std::string_view trimBlanks(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(0, end);
}

}  // namespace

// A value met while evaluating: a text seen through the buffer (or a literal), possibly read
// through UPPER, or a number.
struct Expression::Value {
    bool isNumber = false;
    // UPPER is kept as a flag and applied byte by byte during a comparison, so no capitalised copy
    // of the text is made.
    bool upper = false;
    // A view into a literal, a variable or a record buffer; it is good only while that owner stays
    // unchanged.
    std::string_view text;
    Decimal number;

    Decimal asNumber() const {
        if (isNumber) {
            return number;
        }
        // A text that does not parse counts as zero, so 'abc' = 0 holds.
        return Decimal::parse(text).value_or(Decimal());
    }
    // The text '0' is true because it is not blank, while the number 0 is false.
    bool truth() const { return isNumber ? !number.isZero() : !trimBlanks(text).empty(); }
};

namespace {

// Text order of the stored texts: by character code, the shorter padded with blanks.  A filter
// compares a field with a value on every record read, mostly both blank-padded to the width.
int compareTexts(std::string_view a, bool upperA, std::string_view b, bool upperB) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    // Without UPPER on either side memcmp does the work; it compares bytes as unsigned, the same
    // order the loop below gets through its casts.
    if (!upperA && !upperB) {
        if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) {
            return order < 0 ? -1 : 1;
        }
    } else {
        for (size_t i = 0; i < common; ++i) {
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[i]);
            if (upperA) {
                ca = upperAscii(ca);
            }
            if (upperB) {
                cb = upperAscii(cb);
            }
            if (ca != cb) {
                return ca < cb ? -1 : 1;
            }
        }
    }
    // The rest of the longer against the shorter's padding (capitals stay on the same side
    // of a blank).
    const std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
    // The sign is the answer for the case that the longer text's next byte sorts above a blank.
    // "AB" against "AB" plus a tab: b is longer, so sign is -1, the tab lies below the blank, and
    // the result is 1: a sorts after b.
    const int sign = a.size() > b.size() ? 1 : -1;
    for (char c : rest) {
        if (c != ' ') {
            return static_cast<unsigned char>(c) > ' ' ? sign : -sign;
        }
    }
    return 0;
}

}  // namespace

// Recursive descent over the text, building the node table of the expression.
class ExpressionParser {
  public:
    ExpressionParser(std::string_view text, const NameScope& scope, Expression& out)
        : text_(text), scope_(scope), out_(out) {}

    bool parse(std::string* error) {
        skipBlanks();
        // The index is stored even when errors follow; success is judged by error_ below, not by
        // root_.
        out_.root_ = parseOr(0);
        if (out_.root_ >= 0) {
            skipBlanks();
            // parseOr stops at the first thing it cannot continue with, so anything left over is
            // an error: in "a = b = c" the second "=" is reported, since comparisons do not chain.
            if (pos_ < text_.size()) {
                fail("unexpected \"" + std::string(1, text_[pos_]) + "\"");
            }
        }
        // Positions are counted from 0 inside and from 1 in the message: for "a = = 5", with a
        // known, the second "=" stands at index 4 and is reported at character 5.
        if (!error_.empty()) {
            if (error) {
                *error = error_ + " at character " + std::to_string(errorPos_ + 1);
            }
            return false;
        }
        return true;
    }

  private:
    using Op = Expression::Op;

    // Keeps the first error only, at the place pos_ has when it is called; callers that want the
    // start of a token reported set pos_ back first. The -1 it returns is the "no node" index that
    // each parse method passes up.
    int fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            errorPos_ = pos_;
        }
        return -1;
    }

    // Nodes refer to each other by index because the vector may move its elements as it grows, and
    // because the finished Expression is itself moved or copied out of compile.
    int add(Expression::Node node) {
        out_.nodes_.push_back(node);
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    // Not and Upper come through here too, with their operand on the left and -1 on the right.
    int binary(Op op, int left, int right) {
        Expression::Node node;
        node.op = op;
        node.left = left;
        node.right = right;
        return add(node);
    }

    void skipBlanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) {
            ++pos_;
        }
    }

    // The word at the current place, if it is `word` as a whole word (in any case).
    bool acceptWord(std::string_view word) {
        skipBlanks();
        // pos_ never passes the end of the text, so the unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < word.size() || !sameWord(text_.substr(pos_, word.size()), word)) {
            return false;
        }
        const size_t after = pos_ + word.size();
        // The word must end here: "ORDER" is not OR followed by DER, though "OR(" is accepted. On
        // a refusal pos_ has moved past blanks at most, so another reading can be tried.
        if (after < text_.size() && isNamePart(text_[after])) {
            return false;
        }
        pos_ = after;
        return true;
    }

    bool accept(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The lowest precedence: each operand is a whole AND chain. "a=1 OR b=2 AND NOT c=3" becomes
    // Or(a=1, And(b=2, Not(c=3))). Repeated operators group to the left.
    int parseOr(int depth) {
        int left = parseAnd(depth);
        while (left >= 0 && acceptWord("OR")) {
            const int right = parseAnd(depth);
            left = right < 0 ? -1 : binary(Op::Or, left, right);
        }
        return left;
    }

    int parseAnd(int depth) {
        int left = parseNot(depth);
        while (left >= 0 && acceptWord("AND")) {
            const int right = parseNot(depth);
            left = right < 0 ? -1 : binary(Op::And, left, right);
        }
        return left;
    }

    // NOT stands above comparison, so "NOT a = b" negates the whole comparison. Each NOT adds a
    // level of depth, as each parenthesis and UPPER does: 64 levels pass and the 65th fails.
    int parseNot(int depth) {
        if (depth > kMaxDepth) {
            return fail("too deeply nested");
        }
        if (acceptWord("NOT")) {
            const int operand = parseNot(depth + 1);
            return operand < 0 ? -1 : binary(Op::Not, operand, -1);
        }
        return parseComparison(depth);
    }

    std::optional<Op> acceptComparison() {
        skipBlanks();
        const std::string_view rest = text_.substr(pos_);
        // The two-character operators must come first: if "<" were tried before "<=", "a <= 5"
        // would leave "=" where the right operand is expected.
        static constexpr struct {
            std::string_view text;
            Op op;
        } kOperators[] = {{"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                          {"=", Op::Equal},     {"<", Op::Less},       {">", Op::Greater}};
        for (const auto& candidate : kOperators) {
            if (rest.substr(0, candidate.text.size()) == candidate.text) {
                pos_ += candidate.text.size();
                return candidate.op;
            }
        }
        return std::nullopt;
    }

    int parseComparison(int depth) {
        const int left = parsePrimary(depth);
        if (left < 0) {
            return -1;
        }
        const std::optional<Op> op = acceptComparison();
        // An operand without a comparison is a condition in itself; truth() later judges it as a
        // non-zero number or a text that is not blank.
        if (!op) {
            return left;
        }
        const int right = parsePrimary(depth);
        return right < 0 ? -1 : binary(*op, left, right);
    }

    int parsePrimary(int depth) {
        if (depth > kMaxDepth) {
            return fail("too deeply nested");
        }
        skipBlanks();
        if (pos_ >= text_.size()) {
            return fail("the condition ends too soon");
        }
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            const int inner = parseOr(depth + 1);
            if (inner < 0) {
                return -1;
            }
            // Parentheses leave no node of their own; they shape the tree through the index of
            // what they enclose.
            return accept(')') ? inner : fail("\")\" missing");
        }
        if (c == '\'') {
            return parseText();
        }
        // A sign is read only as the start of a number, as the language has no arithmetic: "a -1"
        // stops after a and fails at the "-".
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
            return parseNumber();
        }
        if (isNameStart(c)) {
            return parseNameOrCall(depth);
        }
        return fail("unexpected \"" + std::string(1, c) + "\"");
    }

    int parseText() {
        const size_t start = pos_;
        ++pos_;
        std::string text;
        while (true) {
            if (pos_ >= text_.size()) {
                // Back to the opening quote, so the error points there and not at the end of the
                // text.
                pos_ = start;
                return fail("text without its closing quote");
            }
            if (text_[pos_] == '\'') {
                // A doubled quote is one quote within the text, and must be tested before a single
                // one ends it: 'O''Neil' gives O'Neil, and '' alone gives the empty text.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    text += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text += text_[pos_++];
        }
        Expression::Node node;
        node.op = Op::Text;
        // Taken before the push, the size is the index the new text will have.
        node.literal = static_cast<int>(out_.texts_.size());
        out_.texts_.push_back(std::move(text));
        return add(node);
    }

    int parseNumber() {
        const size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            ++pos_;
        }
        // Takes the whole run of digits and points, even one like 1.2.3, and leaves it to
        // Decimal::parse to judge.
        while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.')) {
            ++pos_;
        }
        const std::optional<Decimal> value = Decimal::parse(text_.substr(start, pos_ - start));
        if (!value) {
            pos_ = start;
            return fail("not a number");
        }
        Expression::Node node;
        node.op = Op::Number;
        node.number = *value;
        return add(node);
    }

    int parseNameOrCall(int depth) {
        const size_t start = pos_;
        while (pos_ < text_.size() && isNamePart(text_[pos_])) {
            ++pos_;
        }
        const std::string_view name = text_.substr(start, pos_ - start);
        // A keyword where an operand belongs is reported as misplaced, before it could be looked
        // up in the scope as a name.
        for (std::string_view keyword : {"AND", "OR", "NOT"}) {
            if (sameWord(name, keyword)) {
                pos_ = start;
                return fail("unexpected \"" + std::string(name) + "\"");
            }
        }
        // The parenthesis decides between call and name, blanks before it allowed. So UPPER
        // without one is looked up in the scope like any other name.
        if (accept('(')) {
            if (!sameWord(name, "UPPER")) {
                pos_ = start;
                return fail("unknown function \"" + std::string(name) + "\"");
            }
            // The operand may be a full condition, not just a name or a literal; evaluate() then
            // yields 1 or 0 for it.
            const int operand = parseOr(depth + 1);
            if (operand < 0) {
                return -1;
            }
            if (!accept(')')) {
                return fail("\")\" missing");
            }
            return binary(Op::Upper, operand, -1);
        }
        const NameBinding* binding = scope_.find(name);
        if (!binding) {
            pos_ = start;
            return fail("unknown name \"" + std::string(name) + "\"");
        }
        Expression::Node node;
        node.op = Op::Name;
        // The binding is copied, so the scope is needed only during compiling.
        node.binding = *binding;
        return add(node);
    }

    std::string_view text_;
    const NameScope& scope_;
    Expression& out_;
    size_t pos_ = 0;
    std::string error_;
    size_t errorPos_ = 0;
};

// On failure the half-built expression is dropped; on success `error` is left as it was.
std::optional<Expression> Expression::compile(std::string_view text, const NameScope& scope,
                                              std::string* error) {
    Expression expression;
    ExpressionParser parser(text, scope, expression);
    if (!parser.parse(error)) {
        return std::nullopt;
    }
    return expression;
}

bool Expression::holds() const {
    // An expression that was never compiled has root_ -1 and holds for nothing.
    return root_ >= 0 && truth(root_);
}

// Scans the whole node table instead of walking the tree, so it also marks names that AND or OR
// may skip in a given evaluation. `wanted` must already have one entry more than the record has
// fields. Flags are only set, never cleared, so several expressions can mark the same vector.
void Expression::markFieldsRead(const Record& record, std::vector<bool>& wanted) const {
    for (const Node& n : nodes_) {
        if (n.op != Op::Name || n.binding.record != &record)
            continue;
        if (n.binding.kind == NameBinding::Kind::Field)
            wanted[static_cast<size_t>(n.binding.field)] = true;
        else if (n.binding.kind == NameBinding::Kind::Memo)
            wanted[record.def().fields.size()] = true;
    }
}

// Values are appended in node order, which is fixed for one expression, so two results can be
// compared only if they come from the same expression. A name used twice is written twice.
void Expression::appendValuesBeside(const Record& record, std::string& out) const {
    for (const Node& n : nodes_) {
        if (n.op != Op::Name || n.binding.record == &record)
            continue;
        const NameBinding& b = n.binding;
        std::string_view value;
        if (b.kind == NameBinding::Kind::Variable) {
            value = *b.text;
        } else if (b.kind == NameBinding::Kind::Memo) {
            value = b.record->memo();
        } else {
            // The raw bytes serve for decimal fields too: equality is all that matters here, so
            // nothing is decoded.
            const auto bytes = b.record->fieldBytes(b.field);
            value = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        // Each value behind its length, so that no two lists of values read alike.
        out += std::to_string(value.size());
        // The values "ab" and "c" give 2:ab1:c, while "a" and "bc" give 1:a2:bc; without the
        // lengths both would read abc.
        out += ':';
        out += value;
    }
}

bool Expression::truth(int node) const {
    const Node& n = nodes_[node];
    switch (n.op) {
        case Op::And:
            // The right side is evaluated only when the left leaves the result open; the same goes
            // for OR.
            return truth(n.left) && truth(n.right);
        case Op::Or:
            return truth(n.left) || truth(n.right);
        case Op::Not:
            return !truth(n.left);
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::Greater:
        case Op::LessEqual:
        case Op::GreaterEqual: {
            const Value a = evaluate(n.left);
            const Value b = evaluate(n.right);
            // One number is enough to make the comparison numeric. Two texts compare as texts even
            // if both hold digits, so '10' sorts before '9'.
            const int order = a.isNumber || b.isNumber
                                  ? compare(a.asNumber(), b.asNumber())
                                  : compareTexts(a.text, a.upper, b.text, b.upper);
            switch (n.op) {
                case Op::Equal: return order == 0;
                case Op::NotEqual: return order != 0;
                case Op::Less: return order < 0;
                case Op::Greater: return order > 0;
                case Op::LessEqual: return order <= 0;
                default: return order >= 0;
            }
        }
        default:
            // Text, Number, Name and Upper arrive here, and evaluate() treats all four itself. An
            // operator added to Op needs a case in one of the two functions, or they would call
            // each other without end.
            return evaluate(node).truth();
    }
}

Expression::Value Expression::evaluate(int node) const {
    const Node& n = nodes_[node];
    Value value;
    switch (n.op) {
        case Op::Text:
            value.text = texts_[n.literal];
            return value;
        case Op::Number:
            value.isNumber = true;
            value.number = n.number;
            return value;
        case Op::Name: {
            const NameBinding& b = n.binding;
            if (b.kind == NameBinding::Kind::Variable) {
                value.text = *b.text;
            } else if (b.kind == NameBinding::Kind::Memo) {
                value.text = b.record->memo();
            } else if (b.record->def().fields[b.field].type == FieldType::Decimal) {
                // Decimal fields are decoded to numbers here, so a comparison with a text reads
                // that text as a number.
                value.isNumber = true;
                value.number = b.record->decimal(b.field);
            } else {
                const auto bytes = b.record->fieldBytes(b.field);
                value.text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
            return value;
        }
        case Op::Upper:
            value = evaluate(n.left);
            // A number passes through UPPER unchanged. For a text the view stays as it is and just
            // the flag is set, so nesting UPPER has no further effect.
            value.upper = !value.isNumber;
            return value;
        default:
            // A condition used as a value: 1 when it holds, else 0.
            value.isNumber = true;
            value.number = Decimal::fromInteger(truth(node) ? 1 : 0);
            return value;
    }
}

}  // namespace velmora::data
