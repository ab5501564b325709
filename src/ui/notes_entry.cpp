/*
 * Keeps a memo's text within its character count and the cp1252 character set. Each edit reaches
 * keepWithinMemo through textChanged, which either accepts the new text or restores accepted_, the
 * last good one. settingText_ marks changes made by the code itself, so they neither recurse nor
 * count as edits.
 */
#include "ui/notes_entry.h"

#include <QTextCursor>

#include <algorithm>

#include "data/codepage.h"
#include "data/field_values.h"

namespace velmora::ui {

NotesEntry::NotesEntry(int characters, QWidget* parent)
    : QPlainTextEdit(parent), characters_(characters) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { keepWithinMemo(); });
}

QString NotesEntry::notes() const {
    QString text = toPlainText();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// The text is taken as given, without the checks typing goes through, and becomes the text a
// refused edit returns to.
void NotesEntry::setNotes(const QString& text) {
    settingText_ = true;
    QString shown = text;
    while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
    accepted_ = shown;
    setPlainText(shown);
    settingText_ = false;
}

// Typed or pasted text that the memo cannot hold is taken back; line breaks become blanks.
void NotesEntry::keepWithinMemo() {
    if (settingText_)
        return;
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QChar::ParagraphSeparator, ' ');
    const auto bytes = data::utf8ToCp1252(text.toStdString());
    const bool fits = text.size() <= characters_ && bytes && !data::hasControlCharacter(*bytes);
    const QString kept = fits ? text : accepted_;
    if (kept != toPlainText()) {
        // The cursor stays where the refused (or replaced) characters began.
        const int removed = static_cast<int>(toPlainText().size() - kept.size());
        // With "abc" full, typing x after b gives "abxc" with the cursor at 3; one character is
        // removed, so it returns to 2.
        const int at = std::clamp(textCursor().position() - std::max(removed, 0), 0,
                                  static_cast<int>(kept.size()));
        settingText_ = true;
        setPlainText(kept);
        settingText_ = false;
        QTextCursor cursor = textCursor();
        cursor.setPosition(at);
        setTextCursor(cursor);
    }
    if (!fits)
        emit inputRejected();
    // A refused edit leaves accepted_ unchanged and so emits no notesEdited.
    if (kept != accepted_) {
        accepted_ = kept;
        emit notesEdited(kept);
    }
}

}  // namespace velmora::ui
