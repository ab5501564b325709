#pragma once
// The desktop's file chooser, for a file to read or a file to write.  Tests put a chooser of
// their own in its place, since a chooser waits for the user.
//
//     const QString path = chooseFile(window, {.caption = "Import Models", .filter = ...});

#include <QString>

#include <functional>

class QWidget;

namespace velmora::exchange {

struct FileChoice {
    QString caption{};
    QString suggested{};  // the folder or file offered first
    QString filter{};     // "CSV files (*.csv)"
    bool toWrite = false;
    QString suffix{};  // put on a name to write given without one ("csv")
};

// The path chosen; empty when the user cancelled.
QString chooseFile(QWidget* over, const FileChoice& choice);

using FileChooser = std::function<QString(QWidget* over, const FileChoice& choice)>;
// An empty chooser puts the desktop's back.
void setFileChooser(FileChooser chooser);

}  // namespace velmora::exchange
