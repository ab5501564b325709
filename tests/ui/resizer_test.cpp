/*
 * Checks how a window's controls are moved and stretched when the window changes size. The
 * arithmetic comes first, without widgets: resizeFactors turns the new and designed window sizes
 * into factors, and placeControl applies them to a ControlRecord, which holds a control's designed
 * rectangle and its rules. The later tests take real windows through WindowResizer: SetUpResizer
 * records the controls and the designed size, and later resizes place the controls from those
 * records. A window must therefore have its designed size and layout before SetUpResizer is
 * called.
 */
#include "ui/resizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <memory>

#include "support/qt_application.h"
#include "support/temp_dir.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/window_positions.h"

// Qt cannot construct a QWidget before a QApplication exists, and the window tests below build
// real ones.
VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

// ---- The arithmetic -------------------------------------------------------------------------

TEST(ResizeFactor, FourPlacesRoundedHalfUp) {
    struct Row {
        int newExtent;
        int designed;
        ResizeFactor factor;
    };
    // Factors count ten-thousandths. 500 / 300 is 16666.7 and rounds to 16667; 1 / 20000 is
    // exactly half a step and becomes 1, while 1 / 32000 is 0.3125 of a step and becomes 0. A
    // designed extent of 0 gives 10000, meaning no change, instead of a division by zero.
    const Row rows[] = {
        {300, 300, 10000}, {400, 300, 13333}, {500, 300, 16667}, {450, 300, 15000},
        {301, 300, 10033}, {1, 3, 3333},      {2, 3, 6667},      {1, 8, 1250},
        {1, 16, 625},      {1, 32000, 0},     {1, 20000, 1},     {0, 300, 0},
        {300, 0, 10000},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resizeFactor(row.newExtent, row.designed), row.factor)
            << row.newExtent << " / " << row.designed;
    }
}

TEST(ControlRecord, StrategyAndFixedSizeByKind) {
    struct Row {
        ControlKind kind;
        uint16_t strategy;
        uint16_t fixedSize;
    };
    // One strategy word serves both directions, the low byte horizontal and the high byte
    // vertical: 16 + 4096 is 16 and 16 << 8, the same rule twice. Buttons, check boxes and radio
    // buttons keep both extents, the one-line fields keep only their height, and the rest stretch
    // both ways.
    const Row rows[] = {
        {ControlKind::Button, 16 + 4096, FixedWidth | FixedHeight},
        {ControlKind::CheckBox, 0, FixedWidth | FixedHeight},
        {ControlKind::RadioButton, 0, FixedWidth | FixedHeight},
        {ControlKind::Entry, 0, FixedHeight},
        {ControlKind::SpinBox, 0, FixedHeight},
        {ControlKind::ComboBox, 0, FixedHeight},
        {ControlKind::List, 0, 0},
        {ControlKind::Prompt, 0, 0},
        {ControlKind::Sheet, 0, 0},
        {ControlKind::TextBox, 0, 0},
        {ControlKind::Image, 0, 0},
    };
    for (const Row& row : rows) {
        const ControlRecord record = controlRecord(7, row.kind, QRect(1, 2, 3, 4));
        EXPECT_EQ(record.strategy, row.strategy) << static_cast<int>(row.kind);
        EXPECT_EQ(record.fixedSize, row.fixedSize) << static_cast<int>(row.kind);
        EXPECT_EQ(record.control, 7);
        EXPECT_EQ(record.designed, QRect(1, 2, 3, 4));
    }
}

// Overrides the strategy and fixed size that the kind would give, so a case can pair any two of
// them, including pairs that no kind in the table above has.
ControlRecord withStrategy(uint16_t strategy, uint16_t fixedSize, const QRect& designed) {
    ControlRecord record = controlRecord(1, ControlKind::Other, designed);
    record.strategy = strategy;
    record.fixedSize = fixedSize;
    return record;
}

// The argument orders differ: placeControl takes the designed size first, resizeFactors the new
// size first. Swapping them in the second call would invert the factors, so a window grown from
// 300 to 600 would halve its controls.
QRect placed(const ControlRecord& record, QSize designedWindow, QSize newWindow) {
    return placeControl(record, designedWindow, newWindow, resizeFactors(newWindow, designedWindow))
        .rect;
}

TEST(PlaceControl, TableOfCases) {
    // Chosen so that the factors are easy to follow: 600 x 400 doubles both ways, and 450 gives
    // 1.5 across. Scaled results are cut, not rounded: at 400 wide, 100 * 1.3333 = 133.33 becomes
    // 133.
    const QSize designed(300, 200);
    struct Row {
        const char* name;
        ControlRecord record;
        QSize newWindow;
        QRect expected;
    };
    // A button keeps its distance to the nearer edge, judged by its middle. At x 200 and 90 wide
    // its middle is 245, past 150, so the left edge stays 300 - 200 = 100 from the right side: 600
    // - 100 = 500. A middle of exactly 150 counts as near the left. In a 50 wide window the same
    // rule gives 50 - 100 = -50; nothing holds the button inside.
    const Row rows[] = {
        {"list stretches",
         controlRecord(1, ControlKind::List, {10, 20, 100, 50}),
         {600, 300},
         {20, 30, 200, 75}},
        {"fractions are dropped",
         controlRecord(1, ControlKind::List, {10, 10, 100, 50}),
         {400, 200},
         {13, 10, 133, 50}},
        {"entry keeps its height",
         controlRecord(1, ControlKind::Entry, {10, 20, 100, 12}),
         {400, 300},
         {13, 30, 133, 12}},
        {"check box keeps its size",
         controlRecord(1, ControlKind::CheckBox, {30, 40, 60, 10}),
         {600, 400},
         {60, 80, 60, 10}},
        {"button near the right and top edges",
         controlRecord(1, ControlKind::Button, {200, 10, 90, 30}),
         {600, 400},
         {500, 10, 90, 30}},
        {"button near the left and bottom edges",
         controlRecord(1, ControlKind::Button, {10, 150, 50, 30}),
         {600, 400},
         {10, 350, 50, 30}},
        {"button midway counts as near the near edge",
         controlRecord(1, ControlKind::Button, {125, 75, 50, 50}),
         {600, 400},
         {125, 75, 50, 50}},
        {"button, height unchanged: no vertical move",
         controlRecord(1, ControlKind::Button, {10, 150, 50, 30}),
         {600, 200},
         {10, 150, 50, 30}},
        {"fixed keeps the designed left",
         withStrategy(StrategyFixed, 0, {50, 20, 100, 40}),
         {600, 400},
         {50, 40, 200, 80}},
        {"fixed top in the high byte",
         withStrategy(verticalStrategy(StrategyFixed), 0, {50, 20, 100, 40}),
         {600, 400},
         {100, 20, 200, 80}},
        {"far edge, fixed width",
         withStrategy(StrategyFromFarEdge, FixedWidth, {130, 0, 40, 10}),
         {600, 200},
         {430, 0, 40, 10}},
        {"far edge, distance scaled",
         withStrategy(StrategyFromFarEdge, 0, {130, 0, 40, 10}),
         {450, 200},
         {195, 0, 60, 10}},
        {"far edge below the top",
         withStrategy(verticalStrategy(StrategyFromFarEdge), FixedHeight, {0, 150, 10, 20}),
         {300, 260},
         {0, 210, 10, 20}},
        {"near edge, fixed width",
         withStrategy(StrategyFromNearEdge, FixedWidth, {130, 0, 40, 10}),
         {600, 200},
         {130, 0, 40, 10}},
        {"near edge, width scaled",
         withStrategy(StrategyFromNearEdge, 0, {130, 0, 40, 10}),
         {600, 200},
         {260, 0, 80, 10}},
        {"centre, fixed width",
         withStrategy(StrategyFromCentre, FixedWidth, {130, 0, 40, 10}),
         {600, 200},
         {280, 0, 40, 10}},
        {"centre, offset scaled",
         withStrategy(StrategyFromCentre, 0, {100, 0, 40, 10}),
         {450, 200},
         {150, 0, 60, 10}},
        {"smaller than designed",
         controlRecord(1, ControlKind::List, {10, 20, 100, 50}),
         {150, 100},
         {5, 10, 50, 25}},
        {"button beyond the left edge of a narrow window",
         controlRecord(1, ControlKind::Button, {200, 10, 90, 30}),
         {50, 200},
         {-50, 10, 90, 30}},
    };
    // Without a fixed width the distance to the reference line is scaled too. From the far edge at
    // 450 wide, 300 - 130 = 170 grows to 255, so the left edge is 450 - 255 = 195. From the
    // centre, 150 - 100 = 50 grows to 75, giving 225 - 75 = 150. With a fixed width the distance
    // stays as designed.
    for (const Row& row : rows) {
        EXPECT_EQ(placed(row.record, designed, row.newWindow), row.expected) << row.name;
    }
}

// Exact halves of an odd window width, and fractions below zero cut towards zero.
TEST(PlaceControl, CentreOfAnOddWidth) {
    // Half of 301 is 150.5, and the half pixel has to survive until the final cut. The first
    // control ends at 280.5, cut to 280. The second ends at -149.5, where cutting towards zero
    // gives -149 and rounding down would give -150.
    const QSize designed(301, 200);
    const ControlRecord centred = withStrategy(StrategyFromCentre, FixedWidth, {130, 0, 40, 10});
    EXPECT_EQ(placed(centred, designed, {602, 200}).x(), 280);  // 301 - 20.5
    const ControlRecord atLeft = withStrategy(StrategyFromCentre, FixedWidth, {0, 0, 10, 10});
    EXPECT_EQ(placed(atLeft, designed, {2, 200}).x(), -149);  // 1 - 150.5
}

TEST(PlaceControl, ValueShowingStringLeavesItsWidthToItsText) {
    ControlRecord record = controlRecord(1, ControlKind::String, {10, 10, 2, 10});
    record.sizesItself = true;
    const ControlPlacement placement =
        placeControl(record, {300, 200}, {600, 400}, resizeFactors({600, 400}, {300, 200}));
    // The flag tells the caller that the width in rect is not the final one, so only the corner is
    // compared, (10, 10) doubled.
    EXPECT_TRUE(placement.widthFromContent);
    EXPECT_EQ(placement.rect.topLeft(), QPoint(20, 20));
}

// ---- Real windows ---------------------------------------------------------------------------

TEST(ControlKind, FromTheWidgetClass) {
    QWidget window;
    // A label's kind depends on its use: a buddy makes it a Prompt, a pixmap an Image, and plain
    // text alone a String.
    auto* prompt = new QLabel("Name:", &window);
    prompt->setBuddy(new QLineEdit(&window));
    auto* image = new QLabel(&window);
    image->setPixmap(QPixmap(4, 4));
    auto* line = new QFrame(&window);
    line->setFrameShape(QFrame::HLine);
    auto* declared = new QLabel(&window);
    // A declared kind wins over the one read from the class; otherwise a QLabel could not come out
    // as a List.
    setControlKind(declared, ControlKind::List);
    struct Row {
        QWidget* widget;
        ControlKind kind;
    };
    // In Qt the labels, the table view and the text edit all derive from QFrame, as the line does,
    // so a check for QFrame must not claim them first. Every widget here is a child of window,
    // which deletes it.
    const Row rows[] = {
        {new QPushButton(&window), ControlKind::Button},
        {new QCheckBox(&window), ControlKind::CheckBox},
        {new QRadioButton(&window), ControlKind::RadioButton},
        {new QLineEdit(&window), ControlKind::Entry},
        {new QSpinBox(&window), ControlKind::SpinBox},
        {new QComboBox(&window), ControlKind::ComboBox},
        {new QLabel("text", &window), ControlKind::String},
        {prompt, ControlKind::Prompt},
        {image, ControlKind::Image},
        {new QTableView(&window), ControlKind::List},
        {new QTextEdit(&window), ControlKind::TextBox},
        {new QTabWidget(&window), ControlKind::Sheet},
        {new QGroupBox(&window), ControlKind::Group},
        {line, ControlKind::Line},
        {new QWidget(&window), ControlKind::Panel},
        {new QMenuBar(&window), ControlKind::Menu},
        {declared, ControlKind::List},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(controlKindOf(row.widget), row.kind) << row.widget->metaObject()->className();
    }
}

// The railroad browse: a list on the left and a column of buttons down the right.
class BrowseWindow : public ::testing::Test {
  protected:
    // The order matters: the controls get their places and the window is shown before SetUpResizer
    // records them. The minimum size is then the designed size, which the shrinking test relies
    // on.
    BrowseWindow() {
        window.setFont(designFont(kMsSansSerif, 8));
        // With this font a unit is 1.5 pixels across and 1.625 down, so 347 x 196 units are 520.5
        // x 318.5, rounded to the 521 x 319 that the tests below write as plain numbers.
        window.resize(units.toPixels(QSize(347, 196)));
        list = new QTableView(&window);
        list->setGeometry(units.rect(5, 2, 243, 191));
        help = new QPushButton("Help", &window);
        help->setGeometry(units.rect(252, 2, 90, 22));
        exit = new QPushButton("E&xit", &window);
        exit->setGeometry(units.rect(252, 164, 90, 30));
        window.show();
        QApplication::processEvents();
        window.setMinimumSize(window.size());
        resizer.SetUpResizer(&window);
    }

    const DialogUnits units = DialogUnits::forFont(designFont(kMsSansSerif, 8));
    QWidget window;
    QTableView* list;
    QPushButton* help;
    QPushButton* exit;
    // Declared after window, so it is destroyed first, while the window and its controls still
    // exist.
    WindowResizer resizer;
};

TEST_F(BrowseWindow, RecordsEveryControlInCreationOrder) {
    const std::vector<ControlRecord> controls = resizer.controls();
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].kind, ControlKind::List);
    EXPECT_EQ(controls[0].designed, units.rect(5, 2, 243, 191));
    EXPECT_EQ(controls[1].kind, ControlKind::Button);
    // Control numbers start at 1, so the record at index 2 is control 3.
    EXPECT_EQ(controls[2].control, 3);
    EXPECT_EQ(resizer.designedSize(), window.size());
}

TEST_F(BrowseWindow, DoubledWindowStretchesTheListAndMovesButtonsWithTheEdges) {
    // Designed 521 x 319 pixels: list (8,3, 365x310), Help (378,3, 135x36), Exit (378,267, 135x49).
    window.resize(1042, 638);
    // Both factors are exactly 2. Help was 521 - 378 = 143 from the right side and goes to 1042 -
    // 143 = 899, keeping its top. Exit also keeps its 319 - 267 = 52 from the bottom: 638 - 52 =
    // 586. No events are processed in between, so the layout has to be done when resize returns.
    EXPECT_EQ(list->geometry(), QRect(16, 6, 730, 620));
    EXPECT_EQ(help->geometry(), QRect(899, 3, 135, 36));
    EXPECT_EQ(exit->geometry(), QRect(899, 586, 135, 49));
}

TEST_F(BrowseWindow, MaximisedListFillsTheScreenAndButtonsKeepTheirSize) {
    window.showMaximized();
    QApplication::processEvents();
    // If the window had not grown, the gaps compared below would match without any layout.
    ASSERT_GT(window.width(), 521);
    // QRect::right() is left + width - 1, one less than the true edge. Both sides of the
    // comparison use it, so the difference cancels: the designed gap is 521 - 512 = 9. The same
    // holds for bottom() below.
    const int rightGap = window.width() - help->geometry().right();
    EXPECT_EQ(rightGap, 521 - units.rect(252, 2, 90, 22).right());
    EXPECT_EQ(help->size(), units.toPixels(QSize(90, 22)));
    EXPECT_EQ(exit->size(), units.toPixels(QSize(90, 30)));
    EXPECT_EQ(window.height() - exit->geometry().bottom(),
              319 - units.rect(252, 164, 90, 30).bottom());
    EXPECT_GT(list->width(), units.toPixelsX(243));
    EXPECT_GT(list->height(), units.toPixelsY(191));
}

TEST_F(BrowseWindow, SameSizeOrAMoveDoesNoWork) {
    QSignalSpy laidOut(&resizer, &WindowResizer::controlsLaidOut);
    // The recorded design counts as already laid out, so a call at that size returns false and
    // emits nothing.
    EXPECT_FALSE(resizer.LayOutControls());
    window.move(window.pos() + QPoint(40, 30));
    QApplication::processEvents();
    window.resize(window.size());
    EXPECT_EQ(laidOut.count(), 0);

    // One change of size gives one layout and one signal; the explicit call after it finds the
    // size already handled.
    window.resize(700, 400);
    EXPECT_EQ(laidOut.count(), 1);
    EXPECT_FALSE(resizer.LayOutControls());
    EXPECT_EQ(laidOut.count(), 1);
}

TEST_F(BrowseWindow, RepeatedResizingComesBackToTheDesign) {
    const QRect listDesigned = list->geometry();
    const QRect exitDesigned = exit->geometry();
    // These sizes leave fractions that are cut off. Scaling the current rectangles would lose a
    // little at each step, so the exact return below depends on starting from the recorded
    // rectangles each time.
    for (QSize size : {QSize(523, 320), QSize(777, 333), QSize(1001, 999), QSize(600, 451)}) {
        window.resize(size);
    }
    window.resize(521, 319);
    EXPECT_EQ(list->geometry(), listDesigned);
    EXPECT_EQ(exit->geometry(), exitDesigned);
}

TEST_F(BrowseWindow, DroppedResizerLeavesTheControlsAlone) {
    const QRect listDesigned = list->geometry();
    // Dropping empties the records, so neither a resize nor a direct call has anything to place
    // and the controls stay where they are.
    resizer.DropResizer();
    EXPECT_TRUE(resizer.controls().empty());
    window.resize(900, 600);
    EXPECT_EQ(list->geometry(), listDesigned);
    EXPECT_FALSE(resizer.LayOutControls());
}

TEST_F(BrowseWindow, MinimumSizeKeepsBothFactorsAtLeastOne) {
    const QRect listDesigned = list->geometry();
    // Qt raises the request to the minimum size set in the fixture, so the window keeps its size
    // and no factor below 10000 arises.
    window.resize(300, 200);
    EXPECT_EQ(window.size(), QSize(521, 319));
    EXPECT_EQ(list->geometry(), listDesigned);
}

// The model form: entries and a tab sheet whose pages hold more entries.
TEST(FormWindow, WiderFormStretchesEntriesButNotTheirHeight) {
    const DialogUnits units = DialogUnits::forFont(designFont(kMsSansSerif, 8));
    QWidget window;
    window.setFont(designFont(kMsSansSerif, 8));
    window.resize(units.toPixels(QSize(334, 160)));
    auto* number = new QLineEdit(&window);
    number->setGeometry(units.rect(4, 2, 40, 10));
    auto* sheet = new QTabWidget(&window);
    sheet->setGeometry(units.rect(1, 18, 331, 111));
    // Made without a parent: addTab moves it into the sheet, which then owns it.
    auto* page = new QWidget;
    sheet->addTab(page, "Model Information");
    auto* manufacturer = new QLineEdit(page);
    auto* ok = new QPushButton("OK", &window);
    ok->setGeometry(units.rect(4, 134, 90, 25));
    // The sheet has to be laid out before the page's origin inside the window can be measured.
    window.show();
    QApplication::processEvents();
    // Placed in window coordinates, as designed.
    const QPoint pageOrigin = page->mapTo(&window, QPoint(0, 0));
    manufacturer->setGeometry(
        QRect(units.toPixels(QPoint(68, 73)) - pageOrigin, units.toPixels(QSize(84, 12))));

    WindowResizer resizer;
    resizer.SetUpResizer(&window);
    // The four are number, sheet, manufacturer and ok. The tab widget's own inner widgets are not
    // counted either.
    ASSERT_EQ(resizer.controls().size(), 4u);  // the page itself is not a control

    window.resize(window.width() * 2, window.height());
    QApplication::processEvents();
    EXPECT_EQ(number->geometry(), QRect(12, 3, 120, 16));  // height and top kept
    EXPECT_EQ(sheet->geometry(), QRect(4, 29, 994, 180));
    EXPECT_EQ(manufacturer->size(), QSize(252, 20));
    // A control on a page is scaled by its place in the window, not on the page: 68 units are 102
    // pixels, doubled to 204, while 73 units down are 119 and stay, since the height did not
    // change.
    EXPECT_EQ(manufacturer->mapTo(&window, QPoint(0, 0)), QPoint(204, 119));
    // Its middle is in the left half of the form, so it keeps its distance to the left edge.
    EXPECT_EQ(ok->geometry(), units.rect(4, 134, 90, 25));
}

TEST(LabelSizedByItsText, KeepsItsOwnWidth) {
    QWidget window;
    window.resize(300, 200);
    auto* value = new QLabel("A value of some length", &window);
    value->setGeometry(10, 10, 2, 16);
    setSizesItself(value);
    window.show();
    WindowResizer resizer;
    resizer.SetUpResizer(&window);
    window.resize(600, 400);
    // The designed width of 2 plays no part in the result: the width comes from the text's size
    // hint, while the corner and the height of 16 still double.
    EXPECT_EQ(value->geometry(), QRect(20, 20, value->sizeHint().width(), 32));
}

TEST(DeclaredKinds, NoneIsLeftOut) {
    QWidget window;
    window.resize(300, 200);
    auto* overlay = new QLabel(&window);
    overlay->setGeometry(10, 10, 50, 50);
    setControlKind(overlay, ControlKind::None);
    // A menu bar has the kind Menu and is left out without being declared None, so the list stays
    // empty.
    new QMenuBar(&window);
    WindowResizer resizer;
    resizer.SetUpResizer(&window);
    EXPECT_TRUE(resizer.controls().empty());
    window.resize(600, 400);
    EXPECT_EQ(overlay->geometry(), QRect(10, 10, 50, 50));
}

// A document window of the frame, opened the way a procedure opens it: minimum size, resizer,
// saved position, layout for the restored size.
TEST(DocumentWindow, LaysOutForTheRestoredSizeAndFollowsItsFrame) {
    test::TempDir dir;
    // On Linux, Qt looks for configuration files under XDG_CONFIG_HOME, so this keeps the test
    // away from the user's own settings.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path()));
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(1200, 900);
    frame.show();
    const DialogUnits units = DialogUnits::forFont(designFont(kMsSansSerif, 8));
    {
        // Leaving the inner block closes the file, which writes out its text before
        // RestoreWindowPosition reads it.
        QFile ini(QString::fromStdString(dir.file(kSettingsFileName)));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The saved size is in dialog units: 694 * 1.5 = 1041 and 392 * 1.625 = 637 pixels for the
        // content.
        ini.write("[Browseroadname]\nMaximize=No\nXPosit=10\nYPosit=10\nWidth=694\nHeight=392\n");
    }

    auto* content = new QWidget;
    content->setFont(designFont(kMsSansSerif, 8));
    content->resize(units.toPixels(QSize(347, 196)));
    auto* list = new QTableView(content);
    list->setGeometry(units.rect(5, 2, 243, 191));
    content->setMinimumSize(content->size());
    QMdiSubWindow* document = area->addSubWindow(content);
    document->show();
    QApplication::processEvents();
    WindowResizer resizer;
    // Called before the restore, so the size recorded as designed is 521 x 319 and not the
    // restored one.
    resizer.SetUpResizer(document);
    RestoreWindowPosition(document, kSettingsFileName, "Browseroadname");
    QApplication::processEvents();
    // Makes sure of a layout for the restored size; if the restore has already caused one, the
    // call changes nothing.
    resizer.LayOutControls();
    ASSERT_EQ(content->size(), QSize(1041, 637));
    // Factors 1.9981 and 1.9969 applied to (8,3, 365x310).
    EXPECT_EQ(list->geometry(), QRect(15, 5, 729, 619));

    // The frame around the content keeps its thickness, so the content loses the same amount: 1041
    // - 520 = 521 and 637 - 318 = 319.
    document->resize(document->size() - QSize(520, 318));  // back to the design
    QApplication::processEvents();
    EXPECT_EQ(list->geometry(), units.rect(5, 2, 243, 191));
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace velmora::ui
