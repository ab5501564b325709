// The print preview over reports of 10 to 5 000 pages (the test painter's): opening it until
// its first page is on screen, paging through the whole report ten by ten, and redrawing one
// page at 300%.  The pictures it holds are reported beside the times: a preview keeps only the
// pages it shows, so opening does not grow with the report.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPicture>
#include <QTest>

#include <map>
#include <memory>

#include "reports/preview/page_image_view.h"
#include "reports/preview/preview_controls.h"
#include "reports/preview/preview_window.h"
#include "reports/preview/test_pages.h"
#include "ui/fonts.h"

namespace {

using velmora::reports::preview::kZoomedImage;
using velmora::reports::preview::PageImageView;
using velmora::reports::preview::PreviewWindow;
using velmora::reports::preview::ZoomMode;

// Each report is made on the first request for its page count and kept in a static map until exit,
// so a window built from its list can rely on it for the whole run.
const velmora::test::TestPages& pages(int count) {
    static std::map<int, std::unique_ptr<velmora::test::TestPages>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<velmora::test::TestPages>(count);
    }
    return *slot;
}

std::unique_ptr<PreviewWindow> shown(int count) {
    auto window = std::make_unique<PreviewWindow>(pages(count).list());
    window->setWindowFlags(Qt::Window);
    window->resize(1000, 800);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    // Paints at once instead of waiting for the event loop, so the drawing falls inside the time
    // of whoever called this.
    window->repaint();
    return window;
}

void BM_OpenUntilShown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Makes the report before the loop; otherwise the first iteration would also time its making.
    pages(count);
    for (auto _ : state) {
        std::unique_ptr<PreviewWindow> window = shown(count);
        // Read while the window still exists, since the next line destroys it.
        state.counters["pictures_held"] = PageImageView::picturesHeld();
        window.reset();
        // No event loop runs here, so objects left to deleteLater must be flushed by hand or they
        // would pile up from one iteration to the next.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenUntilShown)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PageThroughTenByTen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<PreviewWindow> window = shown(count);
    window->setDisplay(10, 10);
    int held = 0;
    for (auto _ : state) {
        window->jumpTo(1);
        // One step is a screen of 10 by 10 pages: for 1000 pages, page takes 1, 101, up to 901,
        // which makes ten repaints.
        for (int page = 1; page <= count; page += 100) {
            window->repaint();
            held = std::max(held, PageImageView::picturesHeld());
            window->next();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The rate divides all pages shown by the elapsed time: 20 iterations over 1000 pages count as
    // 20 000 pages.
    state.counters["pages_per_second"] = benchmark::Counter(
        static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["most_pictures_held"] = held;
}
BENCHMARK(BM_PageThroughTenByTen)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RedrawAt300Percent(benchmark::State& state) {
    std::unique_ptr<PreviewWindow> window = shown(10);
    window->setZoomMode(ZoomMode::Percent300);
    QWidget* page = window->control(kZoomedImage);
    for (auto _ : state) {
        page->repaint();
    }
    state.counters["pictures_held"] = PageImageView::picturesHeld();
}
BENCHMARK(BM_RedrawAt300Percent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    velmora::ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
