/*
 * Lets the user choose an order and a file, checks the path, runs the export behind a progress
 * window and tells how it ended. The list of orders and the lookup of the chosen key are built
 * from the same vector, so an index in the list stands for the same key in both. A flag set for
 * the length of the export refuses a close meanwhile. The window asks to close itself only after
 * the file was written; after any other ending it stays open with its entries, ready for another
 * try.
 */
#include "exchange/csv_export_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

#include "data/codepage.h"
#include "data/dictionary.h"
#include "data/errors.h"
#include "data/message_boxes.h"
#include "exchange/csv_export.h"
#include "exchange/file_chooser.h"
#include "exchange/fixed_size_document.h"
#include "exchange/import_mapping.h"
#include "exchange/progress_window.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::exchange {

namespace {

// The orders offered: record number first (the order the models were added in, and the one
// an import into an empty folder gives back), then the roster's other keys.
std::vector<int> offeredKeys() {
    const data::FileDef& roster = data::fileDef(data::FileId::Roster);
    std::vector<int> keys;
    for (size_t k = 0; k < roster.keys.size(); ++k) keys.push_back(static_cast<int>(k));
    return keys;
}

// "ROS:STANDARD: Railroad Reporting Marks, Category, Model, Road Number": the key's label
// first, which tells the orders apart where the choice is too narrow for the rest.
QString keyText(int key) {
    const data::FileDef& roster = data::fileDef(data::FileId::Roster);
    // `key` must be a valid index into the roster's keys, as those from offeredKeys are; it is not
    // checked here.
    const data::KeyDef& def = roster.keys[static_cast<size_t>(key)];
    QString text = QString::fromLatin1(def.label.data(), static_cast<qsizetype>(def.label.size())) +
                   QStringLiteral(": ");
    // The components get the same titles as the columns of the CSV header, so the user can find in
    // the file what it is sorted by.
    for (size_t i = 0; i < def.components.size(); ++i) {
        text += (i > 0 ? QStringLiteral(", ") : QString()) +
                QString::fromStdString(targetTitle(ImportTarget::ofField(def.components[i])));
    }
    return text;
}

}  // namespace

const ui::WindowDesign& exportRosterCsvDesign() {
    using ui::Kind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names of the controls are what createWindow looks them up by: rename one in both
    // places. The right-hand edges line up 6 units inside the width of 330: the choice ends at 36
    // + 288 = 324, and the buttons at 268 + 56 = 324.
    static const ui::WindowDesign design{
        .name = runtime::names::ExportRosterCsv,
        .title = "Export Roster to CSV",
        .width = 330,
        .height = 78,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = "Write the roster as a CSV file for spreadsheets",
        .controls = {
            {.kind = Kind::Text,
             .name = "introduction",
             .at = {6, 6, 318, 10},
             .text = "Every model of the roster, with its notes and a header line of names."},
            {.kind = Kind::Prompt, .name = "orderPrompt", .at = {6, 23}, .text = "&Order:"},
            {.kind = Kind::Choice,
             .name = "keyChoice",
             .at = {36, 21, 288, 13},
             .message = "The order the models are written in"},
            {.kind = Kind::Prompt, .name = "filePrompt", .at = {6, 41}, .text = "&File:"},
            {.kind = Kind::Entry,
             .name = "fileEntry",
             .at = {36, 39, 228, 12},
             .picture = "@s255",
             .message = "The CSV file to write"},
            {.kind = Kind::Button,
             .name = "browseButton",
             .at = {268, 38, 56, 14},
             .text = "B&rowse...",
             .tip = "Choose the file",
             .message = "Choose the file to write"},
            {.kind = Kind::Button,
             .name = "exportButton",
             .at = {208, 58, 56, 16},
             .text = "&Export",
             .isDefault = true,
             .message = "Write the roster to the file"},
            {.kind = Kind::Button,
             .name = "cancelButton",
             .at = {268, 58, 56, 16},
             .text = "Cancel",
             .tip = "Exit window",
             .message = "Exit window "},
        }};
    return design;
}

ExportRosterCsvWindow::ExportRosterCsvWindow()
    : Procedure(QLatin1String(runtime::names::ExportRosterCsv)) {}

// A combo box with nothing chosen has the index -1, which gives -1 here and so record order. With
// three keys, choices 0 to 2 give a key and 3 gives -1.
int ExportRosterCsvWindow::keyOfChoice(int choice) {
    const std::vector<int> keys = offeredKeys();
    return choice >= 0 && choice < static_cast<int>(keys.size()) ? keys[choice] : -1;
}

QWidget* ExportRosterCsvWindow::createWindow() {
    built_ = ui::buildWindow(exportRosterCsvDesign());
    keyChoice_ = built_.require<QComboBox>("keyChoice");
    // Added in the order of offeredKeys, without sorting, because keyOfChoice turns the index back
    // into a key by that order.
    for (int key : offeredKeys()) {
        keyChoice_->addItem(keyText(key));
    }
    fileEntry_ = built_.require<QLineEdit>("fileEntry");
    // Shown with the platform's separators; exportAndClose turns them back before it uses the
    // path.
    fileEntry_->setText(QDir::toNativeSeparators(QDir::home().filePath("velmora-roster.csv")));
    connect(built_.require<QPushButton>("browseButton"), &QPushButton::clicked, this,
            &ExportRosterCsvWindow::browse);
    auto* exportButton = built_.require<QPushButton>("exportButton");
    connect(exportButton, &QPushButton::clicked, this, &ExportRosterCsvWindow::exportAndClose);
    auto* cancel = built_.require<QPushButton>("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    setDialogButtons(exportButton, cancel);
    return built_.window();
}

void ExportRosterCsvWindow::beforeShow() {
    keepFixedSizeInTheFrame(window());
}

// While the export runs, exportAndClose is still on the stack and uses the roster file and the
// widgets, so the window must not go away under it.
bool ExportRosterCsvWindow::closingCheck() {
    return !writing_;
}

// Goes with choosesOpeningFocus, which returns true: the window sets its own first focus, on the
// order.
void ExportRosterCsvWindow::onWindowOpened() {
    keyChoice_->setFocus(Qt::OtherFocusReason);
}

void ExportRosterCsvWindow::tell(data::MessageIcon icon, const std::string& text) const {
    data::MessageBox box;
    box.caption = "Export Roster to CSV";
    box.icon = icon;
    // A text that has no Windows-1252 form is shown as it stands, so that the message is not lost.
    box.text = data::utf8ToCp1252(text).value_or(text);
    data::messageBoxes().show(box);
}

void ExportRosterCsvWindow::browse() {
    const QString path = chooseFile(content(), {.caption = QStringLiteral("Export Roster to CSV"),
                                                .suggested = fileEntry_->text(),
                                                .filter = QStringLiteral("CSV files (*.csv)"),
                                                .toWrite = true,
                                                .suffix = QStringLiteral("csv")});
    // An empty path means no file was chosen, and the entry keeps what it had. The path is not
    // checked here but in exportAndClose, which also sees names typed by hand.
    if (!path.isEmpty()) {
        fileEntry_->setText(QDir::toNativeSeparators(path));
    }
}

void ExportRosterCsvWindow::exportAndClose() {
    // `path` serves the file calls and `shown` the messages. The trim drops spaces around a typed
    // or pasted name.
    const QString path = QDir::fromNativeSeparators(fileEntry_->text().trimmed());
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    if (path.isEmpty()) {
        tell(data::MessageIcon::Exclamation, "Name the file to write the roster to.");
        fileEntry_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QFileInfo file(path);
    // Checked before the export starts, so that a mistyped folder gets a plain message and the
    // focus goes back to the entry. A file that already exists passes, and is replaced when the
    // export succeeds.
    if (file.isDir() || !file.absoluteDir().exists()) {
        tell(data::MessageIcon::Exclamation,
             "The roster cannot be written to " + shown + ": name a file in a folder that exists.");
        fileEntry_->setFocus(Qt::OtherFocusReason);
        return;
    }
    data::DataFile& roster = slot(data::FileId::Roster).file;
    // At least 1, as the progress divides by it: an empty roster would divide by zero. With 2048
    // models, the call at 512 shows 25 percent.
    const int64_t models = std::max<int64_t>(1, roster.records());
    int64_t written = 0;
    CsvFileOutcome outcome;
    {
        // The roster stays open until the export has ended: a close meanwhile waits.
        const QScopedValueRollback<bool> writing(writing_, true);
        // The window and the flag both end with this block, before the outcome is told. That order
        // matters for a finished export: were `writing_` still true, closingCheck would refuse the
        // close requested below.
        ProgressWindow progress(content(), QStringLiteral("Exporting the Roster"));
        // The path goes over in the file system's own encoding, since the export opens it with the
        // standard library and not with Qt.
        outcome = exportRosterCsvFile(
            roster, keyOfChoice(keyChoice_->currentIndex()), QFile::encodeName(path).toStdString(),
            &written, [&progress, models](int64_t n) {
                return progress.advance(static_cast<int>(n * 100 / models));
            });
    }
    switch (outcome) {
        case CsvFileOutcome::Written:
            tell(data::MessageIcon::None, std::to_string(written) +
                                              (written == 1 ? " model" : " models") +
                                              " written to " + shown + ".");
            postCloseRequest();
            return;
        case CsvFileOutcome::Stopped:
            tell(data::MessageIcon::Exclamation,
                 "The export was cancelled.  " + shown + " was left as it was.");
            return;
        case CsvFileOutcome::StoreFailed:
            tell(data::MessageIcon::Exclamation,
                 "The roster could not be read: " + data::lastError().text +
                     ".  Nothing was written.");
            return;
        case CsvFileOutcome::WriteFailed: {
            // The system's own words come first when there are any, as they say more about a disk
            // or a folder than the store's text.
            const data::ErrorState& error = data::lastError();
            tell(data::MessageIcon::Exclamation,
                 "The roster could not be written to " + shown + ": " +
                     (error.osText.empty() ? error.text : error.osText) +
                     ".  Choose a folder you may write to, with room on its disk.");
            return;
        }
    }
}

}  // namespace velmora::exchange
