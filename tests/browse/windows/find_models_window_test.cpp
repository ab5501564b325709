// The search window under the offscreen platform: Edit > Find... and Ctrl+F open it, Enter in
// its box lists the models that have the words in the entire roster's order, a model changed
// through the form so that it no longer has them leaves the list, and words that cannot be
// searched are told in a plain sentence; the same on a roster on the test server.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "data/file_opening.h"
#include "data/word_search.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "support/server_schema.h"

namespace velmora::browse {
namespace {

using namespace runtime;
using app::Main;
using runtime::testing::settle;
using runtime::testing::TestWindow;
namespace ros = data::roster;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

struct Model {
    const char* road;
    const char* category;
    const char* maker;
    int64_t number;
    const char* notes;
};

enum class Home { Folder, Server };

// The program's roster in the test's data folder, or in a schema of the test server's own.
std::unique_ptr<data::Store> storeOn(Home home) {
    if (home == Home::Folder)
        return std::make_unique<data::Store>(runtime::testing::AppEnvironment::dataDirectory());
    // The program has one store for the whole process: one schema for it.
    static test::ServerSchema schema;
    data::Store::setServer({schema.conninfo(), schema.name()});
    return std::make_unique<data::Store>(data::ServerHome{schema.conninfo(), schema.name()});
}

class FindModelsWindowTest : public ::testing::TestWithParam<Home> {
  protected:
    void SetUp() override {
        // The process's store is made once, on the home of the first test that runs.
        if ((data::Store::instance().serverHome() != nullptr) != (GetParam() == Home::Server))
            GTEST_SKIP() << "the program's store is on the other home: run this test alone";
        runtime::testing::removeSettings();
        registerBrowseProcedures();
        app::registerAppProcedures();
        // A stand-in model form: it renames the maker of the model it was called for, as
        // another station might meanwhile, and returns.
        ProcedureRegistry::instance().add(QStringLiteral("Updateroster"), [this] {
            auto form = std::make_unique<TestWindow>(QStringLiteral("Form"));
            form->files = {data::FileId::Roster};
            form->onPrepare = [this](TestWindow&) {
                const int64_t number = data::sharedSlot(data::FileId::Roster).file.recordNumber();
                ASSERT_EQ(other_.getByNumber(number), data::NoError);
                other_.record().setString(ros::MODMFGR, renameTo_);
                ASSERT_EQ(other_.put(), data::NoError);
            };
            form->endInPrepare = true;
            return form;
        });
        if (other_.open() == data::FileNotFoundErr) {
            ASSERT_EQ(other_.create(), 0);
            ASSERT_EQ(other_.open(), 0);
        }
        ASSERT_EQ(other_.empty(), 0);
        const std::vector<Model> models{
            {"ATSF", "Boxcar", "Kato", 3905, "Box missing."},
            {"BN", "Hopper", "Kato", 3912, ""},
            {"CSX", "Gondola", "Athearn", 3905, "Bought in M\xfcnchen."},
            {"UP", "Caboose", "M\xe4rklin", 44120, ""},
            {"ATSF", "Tank Car", "Atlas", 78, "Custom painted."},
        };
        int n = 0;
        for (const Model& m : models) {
            data::Record& r = other_.record();
            r.clear();
            r.setDecimal(ros::RECORDNUMBER, data::Decimal(++n, 0));
            r.setString(ros::MODROAD, m.road);
            r.setString(ros::CATEGORY, m.category);
            r.setString(ros::MODMFGR, m.maker);
            r.setDecimal(ros::MODNUMBER, data::Decimal(m.number, 0));
            r.setMemo(m.notes);
            ASSERT_EQ(other_.add(), 0);
        }
        Procedure::startOnFirstThread(std::make_unique<Main>());
        settle();
        frame_ = Main::instance();
        ASSERT_NE(frame_, nullptr);
        if (ProcedureThread* splash = ProcedureThreads::instance().find(frame_->splashThread())) {
            splash->front()->closeDown();
        }
        settle();
    }
    void TearDown() override {
        runtime::testing::closeEverything();
        ProcedureRegistry::instance().remove(QStringLiteral("Updateroster"));
    }

    BrowseWindow* findWindow() const {
        for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) {
            if (auto* b = dynamic_cast<BrowseWindow*>(Procedure::owning(sub));
                b && b->spec().procedure == "FindModels") {
                return b;
            }
        }
        return nullptr;
    }
    static QLineEdit* box(BrowseWindow* w) {
        return w->content()->findChild<QLineEdit*>("findBox");
    }
    static QString label(BrowseWindow* w, const char* name) {
        return w->content()->findChild<QLabel*>(name)->text();
    }
    static void search(BrowseWindow* w, const QString& words) {
        box(w)->setFocus();
        box(w)->selectAll();
        QTest::keyClicks(box(w), words);
        QTest::keyClick(box(w), Qt::Key_Return);
        settle();
    }
    // The marks and maker of every row shown.
    static std::vector<std::string> rows(BrowseWindow* w) {
        std::vector<std::string> out;
        for (int row = 1; row <= w->engine()->RowCount(); ++row) {
            out.push_back(w->engine()->rowFieldText(row, 0) + " " +
                          w->engine()->rowFieldText(row, 4));
        }
        return out;
    }

    std::unique_ptr<data::Store> ownStore_ = storeOn(GetParam());
    data::Store& store_ = *ownStore_;
    data::DataFile other_{data::FileId::Roster, store_};
    std::string renameTo_ = "Rivarossi";
    Main* frame_ = nullptr;
};

using Rows = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(Homes, FindModelsWindowTest, ::testing::Values(Home::Folder, Home::Server),
                         [](const ::testing::TestParamInfo<Home>& info) {
                             return info.param == Home::Folder ? "Folder" : "Server";
                         });

TEST_P(FindModelsWindowTest, CtrlFOpensTheSearchAndEnterListsTheModelsInTheRostersOrder) {
    QAction* find = frame_->menuAction(QStringLiteral("&Find..."));
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isEnabled());
    EXPECT_EQ(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QTest::keyClick(frame_->window(), Qt::Key_F, Qt::ControlModifier);
    settle();
    BrowseWindow* w = findWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->window()->windowTitle(), QStringLiteral("Find Models"));
    EXPECT_EQ(QApplication::focusWidget(), box(w)) << "the box takes the words at once";
    QTest::keyClick(box(w), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(qobject_cast<QAbstractItemView*>(QApplication::focusWidget()))
        << "Tab from the words goes on to what they found";
    box(w)->setFocus();
    EXPECT_EQ(box(w)->accessibleName(), "Find models with the words");
    EXPECT_EQ(label(w, "findSyntax").toStdString(), data::searchSyntaxText());
    EXPECT_EQ(w->engine()->RowCount(), 0);

    const struct {
        const char* words;
        Rows rows;
        const char* note;
    } cases[] = {
        {"mfr:kato", {"ATSF Kato", "BN Kato"}, "2 models found."},
        {"munchen", {"CSX Athearn"}, "1 model found."},
        {"390", {"ATSF Kato", "CSX Athearn"}, "2 models found."},
        {"marklin", {"UP M\xc3\xa4rklin"}, "1 model found."},
        {"atsf \"custom painted\"", {"ATSF Atlas"}, "1 model found."},
        {"nothing-like-it", {}, "None found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        search(w, QString::fromUtf8(c.words));
        EXPECT_EQ(rows(w), c.rows);
        EXPECT_EQ(label(w, "findNote").toStdString(), c.note);
    }

    search(w, QStringLiteral("\"*:("));
    EXPECT_EQ(w->engine()->RowCount(), 0);
    EXPECT_EQ(label(w, "findSyntax"),
              "Type a word to find: a name, a number or a word of the notes.");
    EXPECT_EQ(label(w, "findNote"), "");
}

// Beside the entire roster's columns the list says where the words were found: the form's name
// of the first field, in the form's order, that holds one of them.
TEST_P(FindModelsWindowTest, TheListSaysInWhichFieldTheWordsWereFound) {
    frame_->menuAction(QStringLiteral("&Find..."))->trigger();
    settle();
    BrowseWindow* w = findWindow();
    ASSERT_NE(w, nullptr);
    QAbstractItemModel* list = w->list()->table()->model();
    const int last = list->columnCount() - 1;
    EXPECT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->headerData(last, Qt::Horizontal).toString(), "Found In");
    const struct {
        const char* words;
        std::vector<std::string> fields;
    } cases[] = {
        {"munchen", {"Notes"}},
        {"mfr:kato", {"Manufacturer", "Manufacturer"}},
        {"390", {"Road Number", "Road Number"}},
        {"box", {"Category"}},
        {"missing", {"Notes"}},
        {"atsf \"custom painted\"", {"Railroad Reporting Marks"}},
        {"3", {"Road Number", "Road Number", "Model Number"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        search(w, QString::fromUtf8(c.words));
        std::vector<std::string> shown;
        for (int row = 0; row < w->engine()->RowCount(); ++row)
            shown.push_back(list->index(row, last).data().toString().toStdString());
        EXPECT_EQ(shown, c.fields);
    }
}

// Print THIS list starts the report of the models found, through the registry as every browse
// starts its reports, with the words of the list lent to it; with nothing found it is disabled.
TEST_P(FindModelsWindowTest, PrintThisListStartsTheReportOfTheModelsFoundWithTheirWords) {
    std::vector<std::string> lent;
    ProcedureRegistry::instance().add(QStringLiteral("ReportFoundModels"), [&lent] {
        auto report = std::make_unique<TestWindow>(QStringLiteral("Report"));
        report->onPrepare = [&lent](TestWindow&) { lent.push_back(data::lentWords()); };
        report->endInPrepare = true;
        return report;
    });
    frame_->menuAction(QStringLiteral("&Find..."))->trigger();
    settle();
    BrowseWindow* w = findWindow();
    ASSERT_NE(w, nullptr);
    auto* print = w->content()->findChild<QPushButton*>("printList");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "Print THIS list");
    EXPECT_FALSE(print->isEnabled());
    search(w, QStringLiteral("nothing-like-it"));
    EXPECT_FALSE(print->isEnabled());
    search(w, QStringLiteral("mfr:kato"));
    ASSERT_TRUE(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    settle();
    EXPECT_EQ(lent, std::vector<std::string>{"mfr:kato"});
    ProcedureRegistry::instance().remove(QStringLiteral("ReportFoundModels"));
}

TEST_P(FindModelsWindowTest, AModelChangedSoThatItNoLongerMatchesLeavesTheList) {
    frame_->menuAction(QStringLiteral("&Find..."))->trigger();
    settle();
    BrowseWindow* w = findWindow();
    ASSERT_NE(w, nullptr);
    search(w, QStringLiteral("kato"));
    ASSERT_EQ(rows(w), (Rows{"ATSF Kato", "BN Kato"}));
    QTest::keyClick(w->list()->table(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(rows(w), (Rows{"BN Kato"}));
    EXPECT_EQ(label(w, "findNote"), "1 model found.");
}

}  // namespace
}  // namespace velmora::browse

namespace velmora::browse {
namespace {

// The entire roster's own box narrows its list to the models found, and a search of no words
// lists every model again.
TEST_P(FindModelsWindowTest, TheEntireRostersBoxNarrowsItsListAndNoWordsListEveryModel) {
    frame_->menuAction(QStringLiteral("&Complete Roster/ADD NEW models "))->trigger();
    settle();
    BrowseWindow* w = nullptr;
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) {
        if (auto* b = dynamic_cast<BrowseWindow*>(Procedure::owning(sub)))
            w = b;
    }
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->spec().procedure, "browsestandad");
    ASSERT_EQ(rows(w).size(), 5u) << "every model before any words";
    EXPECT_EQ(box(w)->accessibleName(), "Find models with the words");
    EXPECT_EQ(box(w)->toolTip().toStdString(), data::searchSyntaxText());

    search(w, QStringLiteral("kato"));
    EXPECT_EQ(rows(w), (Rows{"ATSF Kato", "BN Kato"}));
    EXPECT_EQ(label(w, "findNote"), "2 models found.");
    EXPECT_TRUE(w->button(InsertButton)->isEnabled()) << "models are still added here";
    // Tab from the words goes on to what they found, not to a button that Enter would press.
    QTest::keyClick(box(w), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(qobject_cast<QAbstractItemView*>(QApplication::focusWidget()))
        << "Tab from the box went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));

    const std::string many = [] {
        std::string text;
        for (int k = 0; k <= data::MaxSearchWords; ++k) text += "w" + std::to_string(k) + " ";
        return text;
    }();
    search(w, QString::fromStdString(many));
    EXPECT_EQ(w->engine()->RowCount(), 0);
    EXPECT_EQ(label(w, "findNote"), "Words not searched.");
    EXPECT_EQ(box(w)->toolTip(), "Too many words: a search takes at most 32.");

    search(w, QStringLiteral("  "));
    EXPECT_EQ(rows(w).size(), 5u);
    EXPECT_EQ(label(w, "findNote"), "");
}

}  // namespace
}  // namespace velmora::browse
