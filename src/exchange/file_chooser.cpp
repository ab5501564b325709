#include "exchange/file_chooser.h"

#include <QFileDialog>

namespace velmora::exchange {

namespace {

FileChooser& replacement() {
    static FileChooser chooser;
    return chooser;
}

}  // namespace

QString chooseFile(QWidget* over, const FileChoice& choice) {
    if (replacement()) {
        return replacement()(over, choice);
    }
    QFileDialog chooser(over, choice.caption, choice.suggested, choice.filter);
    chooser.setAcceptMode(choice.toWrite ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(choice.toWrite ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.suffix.isEmpty()) {
        chooser.setDefaultSuffix(choice.suffix);
    }
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return {};
    }
    return chooser.selectedFiles().constFirst();
}

void setFileChooser(FileChooser chooser) {
    replacement() = std::move(chooser);
}

}  // namespace velmora::exchange
