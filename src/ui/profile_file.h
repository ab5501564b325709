#pragma once
// A private profile: a plain text file of "[section]" headers and "key=value" lines.  Names are
// looked up without regard to case and written exactly as given; lines this reader does not
// understand (comments, garbage) are kept as they are when the file is written back.

#include <QByteArray>
#include <QString>

#include <vector>

namespace velmora::ui {

class ProfileFile {
  public:
    // A missing or unreadable file reads as an empty profile.
    static ProfileFile read(const QString& path);

    // The value with blanks around it and one pair of enclosing quotes removed; empty when the
    // section or the key is not there.
    QString value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    // Replaces the file in one step (the old content stays if anything fails); creates its
    // folder when needed.
    bool write(const QString& path) const;

  private:
    // Index of the header line of `section`, or -1.
    int findSection(const QByteArray& section) const;
    // Index of the line after the last line of the section whose header is at `header`.
    int sectionEnd(int header) const;

    std::vector<QByteArray> lines_;
    QByteArray newline_ = "\n";
};

// A profile value as a whole number: 0 for an empty value and for anything that is not a
// decimal integer of the 32-bit range.
int profileNumber(const QString& value);

}  // namespace velmora::ui
