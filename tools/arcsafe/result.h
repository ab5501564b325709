#pragma once
// The outcome of one archiver step: success, or a failure with the text the user is shown.

#include <QString>

#include <utility>

namespace arcsafe {

struct Result {
    bool ok = true;
    QString error;

    static Result success() { return {}; }
    static Result failure(QString text) { return {false, std::move(text)}; }
};

// Joins two sentences of a message the way every message of the archiver reads: a full stop,
// two blanks, then the next sentence.
inline QString thenSay(const QString& text, const QString& more) {
    const bool closed = text.endsWith('.') || text.endsWith('!') || text.endsWith('?');
    return text + (closed ? QStringLiteral("  ") : QStringLiteral(".  ")) + more;
}

}  // namespace arcsafe
