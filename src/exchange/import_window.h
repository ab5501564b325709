#pragma once
// "Import Models": models from a spreadsheet's CSV or TSV file.  Three pages: the columns (the
// file, its delimiter and encoding, its first lines as a table and for every column the
// Velmora field it fills or "leave out", guessed from the header or as last chosen for the
// same header line); the preview (what the import would do and every line it cannot take, by
// line and column, with the choices for missing railroads, duplicates, numbers and road
// numbers with letters), from which Back returns to the columns; and the summary once it is
// written, from which the lines left out can be saved as a CSV file of their own.  Writing is
// all or nothing, under a progress window with Cancel.  Started on a thread of its own.
//
//     Procedure::start(std::make_unique<ImportModelsWindow>());

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/roster_import.h"
#include "runtime/procedure.h"
#include "ui/window_builder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTemporaryDir;

namespace velmora::exchange {

class ImportModelsWindow : public runtime::Procedure {
    Q_OBJECT

  public:
    enum Page { ColumnsPage = 0, PreviewPage = 1, SummaryPage = 2 };

    ImportModelsWindow();
    ~ImportModelsWindow() override;

    // What the window would import with, as chosen now.
    ImportOptions chosenOptions() const;
    const std::vector<ImportTarget>& mapping() const { return mapping_; }
    const ImportReport& lastReport() const { return report_; }

    // Chosen again from the menu while open, the window comes forward.
    bool broughtForwardWhenChosenAgain() const override { return true; }

  protected:
    std::vector<data::FileId> dataFiles() const override {
        return {data::FileId::Roster, data::FileId::Roadname, data::FileId::Rrcat,
                data::FileId::Scales};
    }
    QWidget* createWindow() override;
    void beforeShow() override;
    bool choosesOpeningFocus() const override { return true; }
    void onWindowOpened() override;
    bool closingCheck() override;

  private:
    void bindColumnsPage();
    void bindPreviewPage();
    void bindSummaryPage();
    void browse();
    // Reads the file named in the entry, when it is not the one read already.
    bool takeFileEntry();
    bool readFile(const QString& path);
    // The first lines again, in the delimiter, encoding and header choice shown.
    void reread();
    void showLines();
    void showColumn(int column);
    void fieldChosen(int index);
    void pageChanged(int page);
    void showPage(Page page);
    void next();
    void back();
    void check();
    // The check (nothing written) or the writing, under a progress window with Cancel.
    ImportOutcome runPass(bool writing, ImportOptions options, ImportReport& report);
    void showPreview();
    void importModels();
    void showSummary();
    void saveSkipped();
    void tell(const std::string& text) const;

    ui::DesignedWindow built_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* fileEntry_ = nullptr;
    QComboBox* delimiterChoice_ = nullptr;
    QComboBox* encodingChoice_ = nullptr;
    QCheckBox* headerCheck_ = nullptr;
    QCheckBox* decimalCommaCheck_ = nullptr;
    QTableWidget* firstLines_ = nullptr;
    QComboBox* columnChoice_ = nullptr;
    QComboBox* fieldChoice_ = nullptr;
    QLabel* previewSummary_ = nullptr;
    QListWidget* previewList_ = nullptr;
    QCheckBox* makeMissingCheck_ = nullptr;
    QCheckBox* skipDuplicatesCheck_ = nullptr;
    QCheckBox* keepNumbersCheck_ = nullptr;
    QCheckBox* numbersToNotesCheck_ = nullptr;
    QCheckBox* skipBadCheck_ = nullptr;
    QLabel* summaryText_ = nullptr;
    QListWidget* summaryList_ = nullptr;
    QPushButton* saveSkippedButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    QString path_;  // the file read, as the entry named it
    CsvFormat format_;
    int64_t fileLines_ = 0;       // line ends in the file, for the progress
    std::vector<CsvLine> lines_;  // the first lines, the header among them
    int columns_ = 0;
    std::vector<ImportTarget> mapping_;
    // What the last choice of the field for `stealingColumn_` took from other columns.
    std::vector<std::pair<int, ImportTarget>> stolen_;
    int stealingColumn_ = -1;
    ImportReport report_;
    bool checked_ = false;
    bool written_ = false;
    bool writing_ = false;
    bool showing_ = false;  // the controls are being filled: their signals change nothing
    std::unique_ptr<QTemporaryDir> scratch_;
    std::string skippedPath_;
};

// Every target a column can be given, "leave out" first, in the order the choice lists them.
std::vector<ImportTarget> importTargets();

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& importWindowDesign();

}  // namespace velmora::exchange
