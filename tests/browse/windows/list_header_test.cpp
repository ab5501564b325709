// The column headers of every browse list, as the windows open under the offscreen platform:
// no header is cut.  Each one is drawn whole on its line or lines, within its column or, for
// the last column, within the free room up to the list's edge, and the header is tall enough
// for its lines.

#include <gtest/gtest.h>

#include <QTableView>

#include <string>

#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "browse/windows/list_header.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"

namespace velmora::browse {
namespace {

using runtime::testing::settle;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

void expectWholeHeaders(const ListControl& list, const std::string& where) {
    const auto* header = dynamic_cast<const ListHeader*>(list.table()->horizontalHeader());
    ASSERT_NE(header, nullptr) << where;
    const QFontMetrics metrics = header->fontMetrics();
    const int sections = header->count();
    for (int i = 0; i < sections; ++i) {
        const QString text = list.table()->model()->headerData(i, Qt::Horizontal).toString();
        SCOPED_TRACE(where + ": \"" + text.toStdString() + "\"");
        const ListHeader::Label label = header->label(i);
        ASSERT_FALSE(label.lines.isEmpty());
        EXPECT_EQ(label.lines.join(QLatin1Char(' ')), text);
        for (const QString& line : label.lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), label.room.width()) << line.toStdString();
        }
        EXPECT_LE(static_cast<int>(label.lines.size()) * metrics.height(), header->height());
        // Within its own column; the last one up to the list's edge.
        EXPECT_GE(label.room.left(), header->sectionViewportPosition(i));
        const int end =
            i + 1 < sections ? header->sectionViewportPosition(i + 1) : header->viewport()->width();
        EXPECT_LE(label.room.right(), end);
    }
}

TEST(ListHeaderTest, EveryBrowseShowsItsHeadersWhole) {
    runtime::testing::removeSettings();
    app::registerAllProcedures();
    namespace names = runtime::names;
    for (const char* procedure :
         {names::Browseroadname, names::Browserrcat, names::Browsescales, names::viewUser,
          names::Browseroster, names::browsestandad, names::PickInsCat}) {
        const int number = runtime::Procedure::start(QLatin1String(procedure));
        settle();
        runtime::ProcedureThread* thread = runtime::ProcedureThreads::instance().find(number);
        auto* window = thread ? dynamic_cast<BrowseWindow*>(thread->front()) : nullptr;
        ASSERT_NE(window, nullptr) << procedure;
        expectWholeHeaders(*window->list(), procedure);
        runtime::testing::closeEverything();
    }
}

// A header that does not fit in a column with another one to its right takes two lines, and
// the header grows to hold them.
TEST(ListHeaderTest, AHeaderWiderThanAMiddleColumnTakesTwoLines) {
    BrowseSpec spec;
    ListColumn narrow;
    narrow.width = 45;
    narrow.header = "Reporting Marks";
    narrow.headerAlign = Align::Left;
    narrow.headerIndent = 2;
    ListColumn next;
    next.width = 60;
    next.header = "Roadname";
    spec.columns = {narrow, next};
    ListControl list(spec);
    list.resize(300, 200);
    list.show();
    settle();
    const auto* header = dynamic_cast<const ListHeader*>(list.table()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->label(0).lines, (QStringList{"Reporting", "Marks"}));
    expectWholeHeaders(list, "narrow column");
}

}  // namespace
}  // namespace velmora::browse
