// The entire roster, browsestandad, as the collector uses it under the offscreen platform: its
// window as designed, and models added, cancelled, changed and deleted through the real model
// form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "browse/windows/photo_tip.h"
#include "data/store_photos.h"
#include "forms/forms_fixture.h"
#include "forms/windows/update_form.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"
#include "ui/photo_intake.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using browse::BrowseWindow;
using runtime::testing::settle;
using Strings = std::vector<std::string>;
namespace ros = data::roster;

// The call runs while the program's static objects are initialised, before main, so the
// environment is registered by the time the tests start. Nothing reads the pointer; it only gives
// the call a place to run.
[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// Each test starts with the browse already open on its own procedure thread. The helpers work it
// through mouse and keys, then the tests compare two views of the result: the rows the browse
// lists, and the values the station reads from the roster file.
class EntireRoster : public test::FormsTest {
  protected:
    // Procedures are registered before one is started by name. The start returns a thread number,
    // and the window is looked up from it after settling. A missing thread or another kind of
    // window leaves browse_ null; the assertion then keeps the test body from running, though
    // TearDown still does.
    void SetUp() override {
        test::FormsTest::SetUp();
        runtime::testing::removeSettings();
        FrameToolbar::instance().reset();
        app::registerAllProcedures();
        const int number = Procedure::start(QLatin1String(names::browsestandad));
        settle();
        ProcedureThread* thread = ProcedureThreads::instance().find(number);
        browse_ = thread ? dynamic_cast<BrowseWindow*>(thread->front()) : nullptr;
        ASSERT_NE(browse_, nullptr);
    }
    // The windows close while the base fixture is still set up, so its own TearDown comes last.
    // browse_ must not be used after this.
    void TearDown() override {
        runtime::testing::closeEverything();
        test::FormsTest::TearDown();
    }

    // Asked afresh on each use, because the form comes and goes. It is null when the browse has
    // called nothing, which is how the tests see that a form has closed.
    UpdateForm* form() const { return qobject_cast<UpdateForm*>(browse_->callee()); }
    // A failed assertion here leaves only this helper, not the test. Settling lets the form that
    // the click opens or closes do so before the caller looks.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Finds the entry by its object name, such as "ROS:MODROAD". Selecting everything first makes
    // the keys replace the old text instead of adding to it. A form must be open, since form() is
    // not checked here.
    void type(const char* field, const QString& text) {
        auto* entry = form()->content()->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(entry, nullptr) << field;
        entry->setFocus(Qt::MouseFocusReason);
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
    // The engine counts rows from 1, so the loop includes RowCount() itself. An empty list gives
    // an empty result.
    Strings column(int rowField) const {
        Strings out;
        for (int row = 1; row <= browse_->engine()->RowCount(); ++row)
            out.push_back(browse_->engine()->rowFieldText(row, rowField));
        return out;
    }
    // Captions keep the order of boxes.shown(), so back() is the box shown last.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
        return out;
    }

    test::Station station;
    // Found through its procedure thread and not deleted by the fixture.
    BrowseWindow* browse_ = nullptr;
};

TEST_F(EntireRoster, IsLaidOutAsDesignedAndRegisteredForTheMenu) {
    EXPECT_TRUE(ProcedureRegistry::instance().contains(QLatin1String(names::browsestandad)));
    // Taken from the browse's own content, so the designed sizes below are converted to pixels on
    // the same scale as the window.
    const ui::DialogUnits units = ui::DialogUnits::forWidget(browse_->content());
    EXPECT_EQ(browse_->content()->windowTitle(), "View the ENTIRE Velmora Roster");
    EXPECT_EQ(browse_->content()->minimumSize(), units.toPixels(QSize(382, 230)));
    EXPECT_EQ(browse_->list()->geometry(), units.rect(8, 17, 367, 139));
    const struct {
        browse::BrowseControl control;
        QRect at;
        const char* name;
    } buttons[] = {
        {browse::InsertButton, units.rect(7, 160, 120, 30), "Add a New Model"},
        {browse::ChangeButton, units.rect(131, 160, 120, 30), "View/Change the Highlighted Model"},
        {browse::DeleteButton, units.rect(255, 160, 120, 30), "Delete the Highlighted Model"},
        {browse::ExitButton, units.rect(191, 192, 190, 35), "Close"},
        {browse::HelpButton, units.rect(337, 1, 45, 14), "Help"},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(browse_->button(b.control), nullptr) << b.name;
        EXPECT_EQ(browse_->button(b.control)->geometry(), b.at) << b.name;
        EXPECT_EQ(browse_->button(b.control)->accessibleName(), b.name);
    }
    EXPECT_EQ(browse_->button(browse::SelectButton), nullptr);
    EXPECT_EQ(browse_->button(browse::ExitButton)->font().pointSize(), 18);
    auto* picture = browse_->content()->findChild<QLabel*>(QStringLiteral("steamtrn.jpg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), units.rect(1, 192, 190, 35));
    EXPECT_FALSE(picture->pixmap().isNull());

    QTableView* table = browse_->list()->table();
    const char* headers[] = {"Model RR", "Equipment Category", "Road Number", "Scale",
                             "Model Manufacturer"};
    const int widths[] = {35, 130, 60, 23, 80};
    // The bound matches the length of both arrays above; a new column needs an entry in each.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(table->horizontalHeader()->sectionSize(c), units.toPixelsX(widths[c]));
    }
    EXPECT_FALSE(browse_->button(browse::ChangeButton)->isEnabled()) << "an empty roster";
    // It keeps the lookup files open for the forms it calls.
    for (FileId id : {FileId::Roadname, FileId::Roster, FileId::Rrcat, FileId::Scales})
        EXPECT_EQ(sharedSlot(id).users, 1) << fileDef(id).label;
}

TEST_F(EntireRoster, AddsNumberedModelsCancelsOneAndDeletesOne) {
    // The railroad, category and scale typed into the form below are all present in their lookup
    // files.
    station.addRailroad("Union Pacific", "UP");
    station.addCategory("BOXCAR");
    station.addScale("HO");
    for (const char* model : {"40ft", "50ft"}) {
        click(browse_->button(browse::InsertButton));
        ASSERT_NE(form(), nullptr);
        EXPECT_EQ(form()->content()->windowTitle(), "Add a Model Record");
        type("ROS:MODROAD", QStringLiteral("UP"));
        type("ROS:CATEGORY", QStringLiteral("BOXCAR"));
        type("ROS:MODSCALE", QStringLiteral("HO"));
        type("ROS:MODMODEL", QLatin1String(model));
        // Queued before OK is pressed, because the box is answered during that click. Yes would go
        // on to another new model, and the form would not be gone afterwards.
        boxes.answer(ButtonNo);  // "Record Added": no other
        click(form()->okButton());
        EXPECT_EQ(form(), nullptr);
    }
    EXPECT_EQ(column(5), (Strings{"1", "2"}));
    // Rows count from 1, so this is "50ft", the row the delete further down acts on.
    EXPECT_EQ(browse_->engine()->state().CurrentRow, 2) << "the model just added";

    // A new model cancelled leaves nothing behind.
    click(browse_->button(browse::InsertButton));
    ASSERT_NE(form(), nullptr);
    // Nothing was typed, and no answer is queued for a box. Both the file and the list are then
    // checked, so a record left in either would show.
    click(form()->cancelButton());
    EXPECT_EQ(station.values(FileId::Roster, ros::MODMODEL), (Strings{"40ft", "50ft"}));
    EXPECT_EQ(column(5), (Strings{"1", "2"}));

    // The highlighted one goes.
    boxes.answer(ButtonOk);  // "Confirm Delete"
    click(browse_->button(browse::DeleteButton));
    EXPECT_EQ(station.values(FileId::Roster, ros::MODMODEL), Strings{"40ft"});
    EXPECT_EQ(column(5), Strings{"1"});
    EXPECT_EQ(captions().back(), "Confirm Delete");
}

// The highlighted model's first photo shows in a tip beside its row once the highlight rests
// there, in the entire roster and the two roster browses; it goes at once when the list moves.
TEST_F(EntireRoster, TheHighlightedModelsFirstPhotoShowsInATipBesideItsRow) {
    for (int n = 1; n <= 3; ++n) station.addModel({n, std::to_string(n) + "RR", "BOXCAR", "HO"});
    DataFile& stored = station.file(FileId::Roster);
    // Reads model 2 into the buffer, so that the photo is written to it; models 1 and 3 stay
    // without one.
    ASSERT_EQ(stored.getByNumber(2), 0);
    PhotoChanges changes;
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    changes.added.push_back(ui::takePhotoImage(photo).photo);
    ASSERT_EQ(writePhotos(stored, changes), 0);

    for (const char* procedure : {names::browsestandad, names::Browseroster, names::PickInsCat}) {
        SCOPED_TRACE(procedure);
        // A browse of its own is started here, since SetUp opened browse_ before the models were
        // added.
        const int number = Procedure::start(QLatin1String(procedure));
        settle();
        auto* browse =
            dynamic_cast<BrowseWindow*>(ProcedureThreads::instance().find(number)->front());
        ASSERT_NE(browse, nullptr);
        EXPECT_NE(browse->photoTip(), nullptr);
        // Compares the text, not the pointers.
        if (std::string_view(procedure) != names::browsestandad)
            continue;  // their ranges list none of these models
        // A widget gets the keyboard focus only in the active window, so this comes before
        // setFocus.
        QApplication::setActiveWindow(browse->window());
        QTableView* table = browse->list()->table();
        table->setFocus(Qt::OtherFocusReason);
        browse::ModelPhotoTip& tip = *browse->photoTip();
        // Twice the rest time, so a hidden tip means there is no photo, not that it is still to
        // come.
        QTest::qWait(2 * browse::ModelPhotoTip::kRestMilliseconds);
        EXPECT_FALSE(tip.tip()->isVisible()) << "model 1 has no photo";
        QTest::keyClick(table, Qt::Key_Down);
        settle();
        ASSERT_EQ(browse->list()->selectedRow(), 2);
        EXPECT_FALSE(tip.tip()->isVisible()) << "not before the highlight rests";
        // Polls until the tip appears, so the test does not depend on the exact delay.
        QTRY_VERIFY(tip.tip()->isVisible());
        EXPECT_EQ(tip.shownModel(), 2);
        EXPECT_EQ(tip.tip()->pixmap().height(), 124) << "the thumbnail, fitted to the tip";
        QTest::keyClick(table, Qt::Key_Down);
        // Checked without settling first: the tip must be hidden while the key itself is handled.
        EXPECT_FALSE(tip.tip()->isVisible()) << "gone as the list moves";
        QTest::qWait(2 * browse::ModelPhotoTip::kRestMilliseconds);
        EXPECT_FALSE(tip.tip()->isVisible()) << "model 3 has no photo";
    }
}

}  // namespace
}  // namespace velmora::forms
