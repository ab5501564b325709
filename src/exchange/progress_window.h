#pragma once
// The progress window of a long import or export, in the look of the reports' one: what runs,
// a bar, the percentage and Cancel.  The work runs in one call, all of it inside a single
// transaction or read, so it cannot be cut into slices between events as a report is; the
// window is application-modal instead, and the events that came meanwhile (Cancel, repaints)
// are handled each time the work tells how far it is.  No other window takes input meanwhile,
// so nothing else can write into the transaction.
//
//     ProgressWindow progress(content(), "Importing Models");
//     options.progress = [&](int64_t line) { return progress.advance(percentOf(line)); };

#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/window_builder.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora::exchange {

class ProgressWindow : public QObject {
    Q_OBJECT

  public:
    // Shown at once, centred over `over`, until destroyed.
    ProgressWindow(QWidget* over, const QString& what);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows `percent` (0 to 100) and handles the events waiting; false once Cancel was chosen.
    bool advance(int percent);
    bool cancelled() const { return cancelled_; }

    QWidget* window() const { return built_.window(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ui::DesignedWindow built_;
    QProgressBar* bar_ = nullptr;
    QLabel* lowerText_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelled_ = false;
};

// The window's table, for the checks every window design goes through.
const ui::WindowDesign& progressWindowDesign();

}  // namespace velmora::exchange
