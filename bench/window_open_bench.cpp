// Menu to first page: a browse window chosen from the frame's menu, offscreen, until its list
// has painted its first page of rows; beside a minimal Qt MDI window (a main window, an MDI
// area and a sub-window with a table of 20 rows) opening until its table has painted.  Each
// window is closed again between two openings.  The roster is a sample of 10 000 models.
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no, VELMORA_BENCH_ITERATIONS=N)
// only the openings are counted, each benchmark a dump of its own.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/program.h"
#include "bare_sqlite.h"
#include "bench_data.h"
#include "data/store.h"
#include "instruction_count.h"
#include "runtime/application.h"
#include "runtime/procedure.h"
#include "ui/fonts.h"

using namespace velmora;

namespace {

// Waits for the first paint of a list with rows inside an MDI sub-window.
class FirstPage : public QObject {
  public:
    // Installed on the application object, the filter sees events for widgets that do not exist
    // yet, so it can be in place before the window is created. The application must exist first
    // and outlive this object.
    FirstPage() { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPage() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted = false;

  protected:
    // The filter runs before the widget handles its paint, so `painted` turns true just ahead of
    // the drawing. It returns false on every path, so the event still reaches its widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted) {
            return false;
        }
        auto* viewport = qobject_cast<QWidget*>(watched);
        // An item view paints on its viewport, a child widget, so the view is looked up as the
        // parent of the painted widget. Comparing viewport() rules out the view's other children,
        // and a list still without rows does not count.
        auto* list =
            viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (list && list->viewport() == viewport && list->model() &&
            list->model()->rowCount() > 0) {
            for (QWidget* up = list; up; up = up->parentWidget()) {
                if (qobject_cast<QMdiSubWindow*>(up)) {
                    painted = true;
                    break;
                }
            }
        }
        return false;
    }
};

// `done` is a reference because the event filter changes it while processEvents runs; a copy would
// never turn true. There is no time limit: if no paint qualifies, this keeps waiting.
void waitFor(const bool& done) {
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Handling one event can post others, hence several rounds. Deferred deletions are sent by name,
// since processEvents called outside a running event loop can leave them pending.
void settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_BrowseWindow(benchmark::State& state, const char* name, const char* menuItem) {
    app::Main* frame = app::Main::instance();
    QAction* item = frame ? frame->menuAction(QLatin1String(menuItem)) : nullptr;
    if (!item) {
        state.SkipWithError("no such menu item");
        return;
    }
    bench::InstructionCount instructions;
    for (auto _ : state) {
        // A new object for each opening, because `painted` is never set back to false. It is made
        // before the trigger, so that a paint during the trigger itself is also seen.
        FirstPage page;
        instructions.resume();
        item->trigger();
        waitFor(page.painted);
        instructions.pause();
        // Closing the window and clearing its leftover events stay outside both the timing and the
        // instruction count, and the next opening starts after they are done.
        state.PauseTiming();
        if (QMdiSubWindow* shown = frame->mdiArea()->currentSubWindow()) {
            if (runtime::Procedure* procedure = runtime::Procedure::owning(shown)) {
                procedure->closeDown();
            }
        }
        settle();
        state.ResumeTiming();
    }
    instructions.report(state, name);
}

void BM_MinimalWindow(benchmark::State& state) {
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.resize(1000, 700);
    // The main window is shown and settled before the loop, so its own first paint is not part of
    // a measured opening.
    window.show();
    settle();
    bench::InstructionCount instructions;
    for (auto _ : state) {
        FirstPage page;
        instructions.resume();
        // Building the table and its 20 x 6 = 120 items belongs to the measured opening.
        auto* table = new QTableWidget(20, 6);
        for (int row = 0; row < 20; ++row) {
            for (int column = 0; column < 6; ++column) {
                table->setItem(row, column,
                               new QTableWidgetItem(QStringLiteral("Row %1").arg(row)));
            }
        }
        QMdiSubWindow* sub = area->addSubWindow(table);
        sub->resize(600, 400);
        sub->show();
        waitFor(page.painted);
        instructions.pause();
        state.PauseTiming();
        sub->close();
        // The sub-window owns the table since addSubWindow, so this frees the table and its items
        // too.
        delete sub;
        settle();
        state.ResumeTiming();
    }
    instructions.report(state, "Open/Bare");
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this must come earlier. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string dir = bench::sampleRoster(10000);
    std::filesystem::current_path(dir);
    data::Store::setDirectory(dir);
    // The process id gives each run a configuration directory of its own, so settings saved by one
    // run do not reach another. The variable is set before the application is built.
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("velmora-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    runtime::Application application(argc, argv);
    ui::installFontSubstitutions();
    app::registerAllProcedures();
    // The frame must be running before the benchmarks, since BM_BrowseWindow finds its menu items
    // through app::Main::instance().
    runtime::Procedure::startOnFirstThread(std::make_unique<app::Main>());
    settle();

    // Real time is reported because the wait for a paint can block in the event loop, which CPU
    // time would not show.
    benchmark::RegisterBenchmark("Open/Bare", BM_MinimalWindow)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(bench::fixedIterationsFromEnvironment);
    // The second text of each pair is handed to menuAction as it stands, ampersands and trailing
    // space included. An item that is not found makes its benchmark report an error, and the
    // others still run.
    for (const auto& [name, item] :
         {std::pair{"Open/Store/Browseroadname", "View Railroad Name File"},
          std::pair{"Open/Store/Browserrcat", "View Equipment Category File"},
          std::pair{"Open/Store/Browsescales", "View Model Scales File"},
          std::pair{"Open/Store/browsestandad", "&Complete Roster/ADD NEW models "},
          std::pair{"Open/Store/Browseroster", "&Selected Railroad, Category or Scale"},
          std::pair{"Open/Store/PickInsCat", "Insurance Report for a Selected Category"}}) {
        benchmark::RegisterBenchmark(name, BM_BrowseWindow, name, item)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Apply(bench::fixedIterationsFromEnvironment);
    }
    const int result = bench::runWithRatios(argc, argv);
    std::filesystem::remove_all(config);
    return result;
}
