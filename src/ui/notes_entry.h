#pragma once
// A text box for a memo of a fixed number of characters (the model's notes: 180, shown as
// three lines of 60).  The memo is one run of text: the box wraps it at word boundaries to its
// width, a line break typed becomes a blank, Tab moves on to the next control, and text beyond
// the memo's size or outside the record buffers' character set is refused with a beep.

#include <QPlainTextEdit>
#include <QString>

namespace velmora::ui {

class NotesEntry : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit NotesEntry(int characters, QWidget* parent = nullptr);

    int characters() const { return characters_; }
    // The text without the padding blanks after it.
    QString notes() const;
    void setNotes(const QString& text);

  signals:
    // The user changed the text (not setNotes).
    void notesEdited(const QString& text);
    void inputRejected();

  private:
    void keepWithinMemo();

    int characters_;
    QString accepted_;
    bool settingText_ = false;
};

}  // namespace velmora::ui
