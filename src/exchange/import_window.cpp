#include "exchange/import_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <optional>

#include "data/codepage.h"
#include "data/dictionary.h"
#include "data/message_boxes.h"
#include "exchange/busy_cursor.h"
#include "exchange/file_chooser.h"
#include "exchange/fixed_size_document.h"
#include "exchange/import_memory.h"
#include "exchange/progress_window.h"
#include "runtime/procedure_names.h"
#include "ui/photo_intake.h"

namespace velmora::exchange {

namespace {

using data::FileId;

// The lines the columns page shows, the header among them.
constexpr int kShownLines = 9;
// A check of a file this long takes a moment: it shows its progress, with Cancel.
constexpr int64_t kLinesWorthAProgressWindow = 5000;

constexpr char kDelimiters[] = {',', ';', '\t'};
constexpr TextEncoding kEncodings[] = {TextEncoding::Utf8, TextEncoding::Windows1252};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A field's choice names its label too: the preview's words speak of "ROS:MODROAD".
QString choiceText(const ImportTarget& target) {
    const data::FileDef& roster = data::fileDef(FileId::Roster);
    const QString title = qs(targetTitle(target));
    switch (target.kind) {
        case ImportTarget::Field:
            return title + QStringLiteral(" (%1)").arg(QLatin1String(
                               roster.fields[target.field].label.data(),
                               static_cast<qsizetype>(roster.fields[target.field].label.size())));
        case ImportTarget::Notes:
            return title +
                   QStringLiteral(" (%1)").arg(QLatin1String(
                       roster.memo.label.data(), static_cast<qsizetype>(roster.memo.label.size())));
        case ImportTarget::RailroadName:
            return title + QStringLiteral(" (of a railroad made)");
        case ImportTarget::Photos:
            return title + QStringLiteral(" (picture files beside the CSV file)");
        case ImportTarget::LeaveOut:
            break;
    }
    return title;
}

int64_t countLineEnds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    int64_t ends = 0;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        ends += block.count('\n');
    }
    return ends;
}

}  // namespace

std::vector<ImportTarget> importTargets() {
    std::vector<ImportTarget> targets{ImportTarget::leaveOut()};
    for (const ImportTarget& t : exportColumns()) targets.push_back(t);
    targets.push_back(ImportTarget::railroadName());
    return targets;
}

ImportModelsWindow::ImportModelsWindow() : Procedure(QLatin1String(runtime::names::ImportModels)) {}
ImportModelsWindow::~ImportModelsWindow() = default;

QWidget* ImportModelsWindow::createWindow() {
    built_ = ui::buildWindow(importWindowDesign(), [](const ui::ControlDesign& c, QWidget* on) {
        if (std::string_view(c.name) == "firstLines") {
            auto* table = new QTableWidget(on);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->setSelectionBehavior(QAbstractItemView::SelectColumns);
            table->setTabKeyNavigation(false);
            table->setWordWrap(false);
            table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
            return static_cast<QWidget*>(table);
        }
        return static_cast<QWidget*>(nullptr);
    });
    QWidget* window = built_.window();
    pages_ = built_.require<QTabWidget>("pages");
    connect(pages_, &QTabWidget::currentChanged, this, &ImportModelsWindow::pageChanged);
    bindColumnsPage();
    bindPreviewPage();
    bindSummaryPage();
    backButton_ = built_.require<QPushButton>("backButton");
    nextButton_ = built_.require<QPushButton>("nextButton");
    importButton_ = built_.require<QPushButton>("importButton");
    cancelButton_ = built_.require<QPushButton>("cancelButton");
    connect(backButton_, &QPushButton::clicked, this, &ImportModelsWindow::back);
    connect(nextButton_, &QPushButton::clicked, this, &ImportModelsWindow::next);
    connect(importButton_, &QPushButton::clicked, this, &ImportModelsWindow::importModels);
    connect(cancelButton_, &QPushButton::clicked, this, &Procedure::postCloseRequest);
    showPage(ColumnsPage);
    return window;
}

void ImportModelsWindow::bindColumnsPage() {
    fileEntry_ = built_.require<QLineEdit>("fileEntry");
    connect(fileEntry_, &QLineEdit::editingFinished, this, &ImportModelsWindow::leaveFileEntry);
    connect(built_.require<QPushButton>("browseButton"), &QPushButton::clicked, this,
            &ImportModelsWindow::browse);

    delimiterChoice_ = built_.require<QComboBox>("delimiterChoice");
    for (char d : kDelimiters) {
        delimiterChoice_->addItem(qs(delimiterName(d)));
    }
    encodingChoice_ = built_.require<QComboBox>("encodingChoice");
    for (TextEncoding e : kEncodings) {
        encodingChoice_->addItem(qs(std::string(encodingName(e))));
    }
    headerCheck_ = built_.require<QCheckBox>("headerCheck");
    headerCheck_->setChecked(true);
    decimalCommaCheck_ = built_.require<QCheckBox>("decimalCommaCheck");
    const auto formatChanged = [this] {
        if (showing_) {
            return;
        }
        format_.delimiter = kDelimiters[std::max(0, delimiterChoice_->currentIndex())];
        format_.encoding = kEncodings[std::max(0, encodingChoice_->currentIndex())];
        // Spreadsheets that separate by semicolons write a decimal comma.
        showing_ = true;
        decimalCommaCheck_->setChecked(format_.delimiter == ';');
        showing_ = false;
        reread();
    };
    connect(delimiterChoice_, &QComboBox::activated, this, formatChanged);
    connect(encodingChoice_, &QComboBox::activated, this, formatChanged);
    connect(headerCheck_, &QCheckBox::toggled, this, [this] {
        if (!showing_) {
            reread();
        }
    });
    connect(decimalCommaCheck_, &QCheckBox::toggled, this, [this] { checked_ = false; });

    firstLines_ = built_.require<QTableWidget>("firstLines");
    connect(firstLines_, &QTableWidget::currentCellChanged, this,
            [this](int, int column) { showColumn(column); });
    connect(firstLines_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { showColumn(column); });
    columnChoice_ = built_.require<QComboBox>("columnChoice");
    connect(columnChoice_, &QComboBox::currentIndexChanged, this,
            [this](int column) { showColumn(column); });
    fieldChoice_ = built_.require<QComboBox>("fieldChoice");
    for (const ImportTarget& target : importTargets()) {
        fieldChoice_->addItem(choiceText(target));
    }
    connect(fieldChoice_, &QComboBox::currentIndexChanged, this, &ImportModelsWindow::fieldChosen);
    built_.require<QLabel>("mappingHint")->setWordWrap(true);
}

void ImportModelsWindow::bindPreviewPage() {
    previewSummary_ = built_.require<QLabel>("previewSummary");
    previewSummary_->setWordWrap(true);
    previewSummary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previewList_ = built_.require<QListWidget>("previewList");
    makeMissingCheck_ = built_.require<QCheckBox>("makeMissingCheck");
    makeMissingCheck_->setChecked(true);
    skipDuplicatesCheck_ = built_.require<QCheckBox>("skipDuplicatesCheck");
    keepNumbersCheck_ = built_.require<QCheckBox>("keepNumbersCheck");
    numbersToNotesCheck_ = built_.require<QCheckBox>("numbersToNotesCheck");
    skipBadCheck_ = built_.require<QCheckBox>("skipBadCheck");
    // Each choice changes what the import would do: the preview is made anew.
    for (QCheckBox* choice : {makeMissingCheck_, skipDuplicatesCheck_, keepNumbersCheck_,
                              numbersToNotesCheck_, skipBadCheck_}) {
        connect(choice, &QCheckBox::toggled, this, [this] {
            if (!showing_) {
                check();
            }
        });
    }
}

void ImportModelsWindow::bindSummaryPage() {
    summaryText_ = built_.require<QLabel>("summaryText");
    summaryText_->setWordWrap(true);
    summaryText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summaryList_ = built_.require<QListWidget>("summaryList");
    saveSkippedButton_ = built_.require<QPushButton>("saveSkippedButton");
    connect(saveSkippedButton_, &QPushButton::clicked, this, &ImportModelsWindow::saveSkipped);
}

void ImportModelsWindow::beforeShow() {
    keepFixedSizeInTheFrame(window());
}

void ImportModelsWindow::onWindowOpened() {
    fileEntry_->setFocus(Qt::OtherFocusReason);
}

bool ImportModelsWindow::closingCheck() {
    return !writing_;
}

void ImportModelsWindow::tell(const std::string& text) const {
    data::MessageBox box;
    box.caption = "Import Models";
    // Message texts are single-byte, as the record files' are.
    box.text = data::utf8ToCp1252(text).value_or(text);
    data::messageBoxes().show(box);
}

// --- The columns -----------------------------------------------------------------------------

void ImportModelsWindow::browse() {
    const QString folder = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
    const QString path = chooseFile(
        content(),
        {.caption = QStringLiteral("Choose the File to Import"),
         .suggested = folder,
         .filter = QStringLiteral("Spreadsheet text (*.csv *.tsv *.txt);;All files (*)")});
    if (path.isEmpty()) {
        return;
    }
    fileEntry_->setText(QDir::toNativeSeparators(path));
    if (const std::string problem = takeFileEntry(); !problem.empty()) {
        tell(problem);
    }
}

std::string ImportModelsWindow::takeFileEntry() {
    const QString path = fileEntry_->text().trimmed();
    if (path.isEmpty()) {
        return "Choose the file to import first.";
    }
    return path == path_ ? std::string() : readFile(path);
}

void ImportModelsWindow::leaveFileEntry() {
    // Left for a button below the sheet, the entry is that button's to take: Next reads the
    // file itself, and Cancel leaves it unread; told here too, the user would hear it twice.
    // Left for no control of the window, the window is closing (Esc) or another has the user.
    QWidget* to = QApplication::focusWidget();
    if (fileEntry_->text().trimmed().isEmpty() || !to || !content()->isAncestorOf(to) ||
        to == backButton_ || to == nextButton_ || to == importButton_ || to == cancelButton_) {
        return;
    }
    if (const std::string problem = takeFileEntry(); !problem.empty()) {
        tell(problem);
    }
}

std::string ImportModelsWindow::readFile(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in || QFileInfo(path).isDir()) {
        return "The file " + path.toStdString() +
               " cannot be read.  Choose a CSV file you may read.";
    }
    CsvFormat format;
    {
        BusyCursor busy;
        format = detectCsvFormat(in);
        fileLines_ = countLineEnds(path);
    }
    if (in.bad()) {
        return "The file " + path.toStdString() + " cannot be read.";
    }
    path_ = path;
    format_ = format;
    showing_ = true;
    delimiterChoice_->setCurrentIndex(static_cast<int>(
        std::find(std::begin(kDelimiters), std::end(kDelimiters), format_.delimiter) -
        std::begin(kDelimiters)));
    encodingChoice_->setCurrentIndex(format_.encoding == TextEncoding::Utf8 ? 0 : 1);
    decimalCommaCheck_->setChecked(format_.delimiter == ';');
    headerCheck_->setChecked(true);
    showing_ = false;
    reread();
    return {};
}

void ImportModelsWindow::reread() {
    checked_ = false;
    stolen_.clear();
    stealingColumn_ = -1;
    lines_.clear();
    columns_ = 0;
    if (!path_.isEmpty()) {
        std::ifstream in(QFile::encodeName(path_).toStdString(), std::ios::binary);
        CsvReader reader(in, format_);
        CsvLine line;
        while (static_cast<int>(lines_.size()) < kShownLines && reader.next(line)) {
            columns_ = std::max(columns_, static_cast<int>(line.fields.size()));
            lines_.push_back(line);
        }
    }
    // The mapping last chosen for this header line, or else the guesses from its names.
    const std::vector<std::string> header =
        lines_.empty() ? std::vector<std::string>{} : lines_[0].fields;
    auto kept = rememberedMapping(header);
    if (kept && !headerCheck_->isChecked()) {
        kept.reset();
    }
    mapping_ = kept                        ? *kept
               : headerCheck_->isChecked() ? guessMapping(header)
                                           : std::vector<ImportTarget>{};
    mapping_.resize(static_cast<size_t>(columns_));
    showLines();
}

void ImportModelsWindow::showLines() {
    showing_ = true;
    const bool named = headerCheck_->isChecked() && !lines_.empty();
    const int first = named ? 1 : 0;
    firstLines_->clear();
    firstLines_->setColumnCount(columns_);
    firstLines_->setRowCount(std::max(0, static_cast<int>(lines_.size()) - first));
    const int current = std::max(0, columnChoice_->currentIndex());
    columnChoice_->clear();
    for (int c = 0; c < columns_; ++c) {
        const std::string name = named && c < static_cast<int>(lines_[0].fields.size())
                                     ? lines_[0].fields[c]
                                     : std::string();
        const QString column =
            QString::number(c + 1) + (name.empty() ? QString() : QStringLiteral(": ") + qs(name));
        columnChoice_->addItem(column);
        const ImportTarget& target = mapping_[static_cast<size_t>(c)];
        const QString fills = target.kind == ImportTarget::LeaveOut
                                  ? QStringLiteral("(left out)")
                                  : QStringLiteral("\u2192 ") + qs(targetTitle(target));
        auto* heading = new QTableWidgetItem(column + QLatin1Char('\n') + fills);
        heading->setToolTip(column + QStringLiteral(" fills ") + choiceText(target));
        firstLines_->setHorizontalHeaderItem(c, heading);
    }
    for (int r = first; r < static_cast<int>(lines_.size()); ++r) {
        const CsvLine& line = lines_[static_cast<size_t>(r)];
        // Rows are called by the file's line numbers, as the preview speaks of them.
        firstLines_->setVerticalHeaderItem(r - first,
                                           new QTableWidgetItem(QString::number(line.lineNumber)));
        const auto& fields = line.fields;
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
            firstLines_->setItem(r - first, c, new QTableWidgetItem(qs(fields[c])));
        }
    }
    firstLines_->resizeColumnsToContents();
    for (int c = 0; c < columns_; ++c) {
        firstLines_->setColumnWidth(c, std::clamp(firstLines_->columnWidth(c), 60, 220));
    }
    showing_ = false;
    showColumn(columns_ > 0 ? std::min(current, columns_ - 1) : -1);
}

void ImportModelsWindow::showColumn(int column) {
    if (showing_ || column < 0 || column >= columns_) {
        fieldChoice_->setEnabled(columns_ > 0);
        return;
    }
    showing_ = true;
    columnChoice_->setCurrentIndex(column);
    if (firstLines_->currentColumn() != column) {
        firstLines_->setCurrentCell(std::max(0, firstLines_->currentRow()), column);
    }
    firstLines_->selectColumn(column);
    const auto targets = importTargets();
    const auto at =
        std::find(targets.begin(), targets.end(), mapping_[static_cast<size_t>(column)]);
    fieldChoice_->setCurrentIndex(static_cast<int>(at - targets.begin()));
    fieldChoice_->setEnabled(true);
    showing_ = false;
}

void ImportModelsWindow::fieldChosen(int index) {
    const int column = columnChoice_->currentIndex();
    if (showing_ || index < 0 || column < 0 || column >= columns_) {
        return;
    }
    const ImportTarget target = importTargets()[static_cast<size_t>(index)];
    // A field is filled from one column: the one chosen last.  What a choice took from other
    // columns goes back to them when the next choice for the same column is another, so that
    // the choices passed on the way (arrow keys, typing "mo" for "Model" passes "Manufacturer")
    // leave the other columns as they were.
    if (stealingColumn_ != column) {
        stolen_.clear();
        stealingColumn_ = column;
    }
    for (const auto& [other, taken] : stolen_) {
        if (mapping_[static_cast<size_t>(other)] == ImportTarget::leaveOut()) {
            mapping_[static_cast<size_t>(other)] = taken;
        }
    }
    stolen_.clear();
    for (int other = 0; other < columns_; ++other) {
        ImportTarget& theirs = mapping_[static_cast<size_t>(other)];
        if (other != column && target.kind != ImportTarget::LeaveOut && theirs == target) {
            stolen_.emplace_back(other, theirs);
            theirs = ImportTarget::leaveOut();
        }
    }
    mapping_[static_cast<size_t>(column)] = target;
    checked_ = false;
    showLines();
}

// --- The pages -------------------------------------------------------------------------------

void ImportModelsWindow::showPage(Page page) {
    if (pages_->currentIndex() != page) {
        pages_->setCurrentIndex(page);  // comes back through pageChanged
        return;
    }
    backButton_->setEnabled(page == PreviewPage);
    nextButton_->setEnabled(page == ColumnsPage);
    importButton_->setEnabled(page == PreviewPage && checked_ && report_.taken > 0 &&
                              (report_.refused == 0 || skipBadCheck_->isChecked()));
    QPushButton* enter = page == ColumnsPage   ? nextButton_
                         : page == PreviewPage ? importButton_
                                               : cancelButton_;
    setDialogButtons(enter, cancelButton_);
}

void ImportModelsWindow::pageChanged(int page) {
    if (page == PreviewPage && !written_) {
        if (!readyForPreview()) {
            return;
        }
        if (!checked_) {
            rememberMapping(lines_.empty() ? std::vector<std::string>{} : lines_[0].fields,
                            mapping_);
            check();
        }
    }
    showPage(static_cast<Page>(page));
    // Each page opens on what it is for, the focus out of the controls hidden with the last.
    QWidget* first = page == ColumnsPage   ? static_cast<QWidget*>(columnChoice_)
                     : page == PreviewPage ? static_cast<QWidget*>(previewList_)
                                           : nullptr;
    if (first && first->isEnabled()) {
        first->setFocus(Qt::TabFocusReason);
    }
}

bool ImportModelsWindow::readyForPreview() {
    const std::string problem = takeFileEntry();
    if (problem.empty()) {
        return true;
    }
    // The columns come back before the words, so that no preview of the file read before
    // stands behind them under the name of another.
    pages_->setCurrentIndex(ColumnsPage);
    tell(problem);
    fileEntry_->setFocus(Qt::OtherFocusReason);
    fileEntry_->selectAll();
    return false;
}

void ImportModelsWindow::next() {
    if (readyForPreview()) {
        showPage(PreviewPage);
    }
}

void ImportModelsWindow::back() {
    showPage(ColumnsPage);
}

ImportOptions ImportModelsWindow::chosenOptions() const {
    ImportOptions options;
    options.format = format_;
    options.header = headerCheck_->isChecked();
    options.mapping = mapping_;
    const ImportTarget number = ImportTarget::ofField(data::roster::RECORDNUMBER);
    if (!keepNumbersCheck_->isChecked()) {
        std::replace(options.mapping.begin(), options.mapping.end(), number,
                     ImportTarget::leaveOut());
    }
    options.makeMissing = makeMissingCheck_->isChecked();
    options.skipDuplicates = skipDuplicatesCheck_->isChecked();
    options.roadNumberTextToNotes = numbersToNotesCheck_->isChecked();
    options.decimalComma = decimalCommaCheck_->isChecked();
    options.skipBad = skipBadCheck_->isChecked();
    options.takePhoto = ui::takeNamedPhoto;
    return options;
}

// --- The preview -----------------------------------------------------------------------------

void ImportModelsWindow::check() {
    keepNumbersCheck_->setEnabled(std::count(mapping_.begin(), mapping_.end(),
                                             ImportTarget::ofField(data::roster::RECORDNUMBER)) >
                                  0);
    const ImportOptions options = chosenOptions();
    checked_ = false;
    report_ = ImportReport{};
    const bool anything =
        std::any_of(options.mapping.begin(), options.mapping.end(),
                    [](const ImportTarget& t) { return t.kind != ImportTarget::LeaveOut; });
    if (!anything) {
        previewSummary_->setText(
            QStringLiteral("No column fills a Velmora field: go Back and choose the fields."));
        previewList_->clear();
        showPage(PreviewPage);
        return;
    }
    const ImportOutcome outcome = runPass(false, options, report_);
    if (outcome == ImportOutcome::Unreadable) {
        tell("The file " + path_.toStdString() + " cannot be read.");
    }
    checked_ = outcome == ImportOutcome::Checked || outcome == ImportOutcome::Refused;
    showPreview();
    if (outcome == ImportOutcome::Cancelled) {
        previewSummary_->setText(QStringLiteral(
            "The check was cancelled.  Tick or untick a choice below, or go Back and Next, to "
            "check the file again."));
    }
}

ImportOutcome ImportModelsWindow::runPass(bool writing, ImportOptions options,
                                          ImportReport& report) {
    // The files stay open until the pass has ended: a close meanwhile waits.
    const QScopedValueRollback<bool> running(writing_, true);
    // A long file shows its progress, with Cancel; a short one only the busy pointer.
    std::optional<ProgressWindow> progress;
    std::optional<BusyCursor> busy;
    if (writing || fileLines_ >= kLinesWorthAProgressWindow) {
        progress.emplace(content(), writing ? QStringLiteral("Importing Models")
                                            : QStringLiteral("Checking the File"));
        const int64_t total = std::max<int64_t>(1, fileLines_);
        options.progress = [&progress, total](int64_t line) {
            return progress->advance(static_cast<int>(line * 100 / total));
        };
    } else {
        busy.emplace();
    }
    RosterImport import({slot(FileId::Roster).file, slot(FileId::Roadname).file,
                         slot(FileId::Rrcat).file, slot(FileId::Scales).file},
                        QFile::encodeName(path_).toStdString(), std::move(options));
    return writing ? import.run(report) : import.check(report);
}

void ImportModelsWindow::showPreview() {
    previewList_->clear();
    if (!checked_) {
        previewSummary_->setText(QStringLiteral("The file could not be checked."));
        showPage(PreviewPage);
        return;
    }
    const std::vector<std::string> lines = describeImport(report_, false);
    for (size_t i = 1; i < lines.size(); ++i) {
        previewList_->addItem(qs(lines[i]));
    }
    QString summary = qs(lines.front()) + QLatin1Char('.');
    if (report_.refused > 0 && !skipBadCheck_->isChecked()) {
        summary += QStringLiteral(
            "  Go Back to change the columns, change the choices below, or leave those lines "
            "out.");
    } else if (report_.taken == 0) {
        summary += QStringLiteral("  There is nothing to import.");
    } else {
        summary += QStringLiteral("  Nothing is written until you choose Import.");
    }
    previewSummary_->setText(summary);
    // The lines refused are what the user came to see: the list opens on the first of them.
    int first = 0;
    for (int row = 0; row < previewList_->count(); ++row) {
        if (previewList_->item(row)->text().startsWith(QLatin1String("refused "))) {
            first = row;
            break;
        }
    }
    if (previewList_->count() > 0) {
        previewList_->setCurrentRow(first);
        previewList_->scrollToItem(previewList_->item(first), QAbstractItemView::PositionAtTop);
    }
    showPage(PreviewPage);
}

void ImportModelsWindow::importModels() {
    if (!checked_ || written_) {
        return;
    }
    ImportOptions options = chosenOptions();
    scratch_ = std::make_unique<QTemporaryDir>();
    skippedPath_ =
        scratch_->isValid()
            ? QFile::encodeName(scratch_->filePath(QStringLiteral("skipped.csv"))).toStdString()
            : std::string();
    std::ofstream skipped;
    if (!skippedPath_.empty()) {
        skipped.open(skippedPath_, std::ios::binary | std::ios::trunc);
        options.skippedLines = &skipped;
    }
    ImportReport done;
    const ImportOutcome outcome = runPass(true, std::move(options), done);
    skipped.close();
    switch (outcome) {
        case ImportOutcome::Written:
            report_ = done;
            written_ = true;
            showSummary();
            return;
        case ImportOutcome::Cancelled:
            tell("The import was cancelled.  Nothing was written.");
            return;
        case ImportOutcome::Refused:
            // Another station changed the lookup files or the roster since the check.
            tell("Since the check, lines have come to be refused.  Nothing was written.");
            check();
            return;
        case ImportOutcome::Unreadable:
            tell("The file " + path_.toStdString() + " cannot be read.  Nothing was written.");
            return;
        case ImportOutcome::Checked:
        case ImportOutcome::Failed:
            // The standard warning has told what failed.
            return;
    }
}

void ImportModelsWindow::showSummary() {
    auto count = [](int64_t n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QString text = count(report_.taken, "model", "models") + QStringLiteral(" added");
    if (report_.taken > 0) {
        text += QStringLiteral(" (numbered %1").arg(report_.firstNumber) +
                (report_.taken > 1 ? QStringLiteral(" to %1)").arg(report_.lastNumber)
                                   : QStringLiteral(")"));
    }
    const bool made = report_.makeMissing;
    text +=
        QStringLiteral(";  made: ") +
        count(made ? static_cast<int64_t>(report_.railroads.size()) : 0, "railroad", "railroads") +
        QStringLiteral(", ") +
        count(made ? static_cast<int64_t>(report_.categories.size()) : 0, "category",
              "categories") +
        QStringLiteral(", ") +
        count(made ? static_cast<int64_t>(report_.scales.size()) : 0, "scale", "scales") +
        QStringLiteral(";  ") + count(report_.skipped, "line", "lines") +
        QStringLiteral(" skipped.");
    summaryText_->setText(text);
    summaryList_->clear();
    for (const std::string& line : describeImport(report_, true)) {
        summaryList_->addItem(qs(line));
    }
    saveSkippedButton_->setEnabled(report_.skipped > 0 && !skippedPath_.empty());
    pages_->setTabEnabled(SummaryPage, true);
    showPage(SummaryPage);
    pages_->setTabEnabled(ColumnsPage, false);
    pages_->setTabEnabled(PreviewPage, false);
    cancelButton_->setText(QStringLiteral("Close"));
    cancelButton_->setAccessibleName(QStringLiteral("Close"));
    cancelButton_->setStatusTip(QStringLiteral("Exit window"));
    (saveSkippedButton_->isEnabled() ? static_cast<QWidget*>(saveSkippedButton_)
                                     : static_cast<QWidget*>(cancelButton_))
        ->setFocus(Qt::OtherFocusReason);
}

void ImportModelsWindow::saveSkipped() {
    const QFileInfo source(path_);
    const QString suggested =
        source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral("-skipped.csv"));
    const QString path = chooseFile(content(), {.caption = QStringLiteral("Save Skipped Lines"),
                                                .suggested = suggested,
                                                .filter = QStringLiteral("CSV files (*.csv)"),
                                                .toWrite = true,
                                                .suffix = QStringLiteral("csv")});
    if (path.isEmpty()) {
        return;
    }
    const QString from = QFile::decodeName(QByteArray::fromStdString(skippedPath_));
    QFile::remove(path + QStringLiteral(".partial"));
    const bool copied = QFile::copy(from, path + QStringLiteral(".partial")) &&
                        (!QFile::exists(path) || QFile::remove(path)) &&
                        QFile::rename(path + QStringLiteral(".partial"), path);
    if (!copied) {
        QFile::remove(path + QStringLiteral(".partial"));
        tell("The skipped lines could not be saved as " +
             QDir::toNativeSeparators(path).toStdString() +
             ".  Choose a folder you may write to, with room on its disk.");
    }
}

}  // namespace velmora::exchange
