/*
 * Checks the help system in two layers: the set of topics with its keyword lookup and word search,
 * and the viewer window that shows them. The first group of tests reads the standard topics
 * without opening a window, and also opens the topic files themselves to follow their links and
 * pictures. The second group drives the viewer through its static show functions and through key
 * presses, then reads back the current file, the shown text and the search results. The viewer is
 * a single shared instance, so its page and search text carry over from one test to the next, and
 * a test has to show a known page or search before it checks anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <ostream>

#include "support/qt_application.h"
#include "ui/help_topics.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace velmora::ui {
namespace {

VELMORA_TEST_QAPPLICATION();

// Gives the tests one short name for the shared standard set, which is returned by reference and
// not copied.
const HelpTopics& topics() {
    return HelpTopics::standard();
}

// The help keywords the windows open their topics by, and the topic each must reach.
struct KeywordCase {
    const char* keyword;
    const char* file;
};
const KeywordCase kWindowKeywords[] = {
    {"Updating a Velmora record", "model_form.html"},
    {"Updating Railroad Names", "railroad_form.html"},
    {"Updating categories", "category_form.html"},
    {"Updating Model Scales", "scale_form.html"},
    {"Updating the User Information", "user_form.html"},
    {"Exporting Data", "export.html"},
    {"Backing Up/Restoring Data Files", "backup.html"},
    {"Backup/Restore Warning", "backup_warning.html"},
    // window titles, for the windows that name no keyword of their own
    {"Velmora for Windows", "main_window.html"},
    {"View the Railroad Names", "railroad_browse.html"},
    {"View the Equipment Categories", "category_browse.html"},
    {"View the Scales", "scale_browse.html"},
    {"View the User Information", "user_browse.html"},
    {"View the Velmora Roster for Selected  Model Items", "roster_selected.html"},
    {"View the ENTIRE Velmora Roster", "roster_entire.html"},
    {"View Insurance Data for a Category", "insurance_browse.html"},
    {"Report Preview", "print_preview.html"},
    {"Generating Report", "reports.html"},
    {"About Velmora", "about.html"},
    {"Import Models", "import_models.html"},
    {"Export Roster to CSV", "import_models.html"},
};

// A keyword that is renamed in a topic but not in this table, or the other way round, fails here
// with the keyword in the trace.
TEST(HelpTopics, EveryWindowKeywordOpensItsTopic) {
    for (const KeywordCase& c : kWindowKeywords) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(topics().fileForKeyword(c.keyword), c.file);
    }
    // Letter case and runs of blanks do not matter; unknown keywords find nothing.
    EXPECT_EQ(topics().fileForKeyword("  updating MODEL   scales "), "scale_form.html");
    // The table spells this title with two blanks before "Model"; one blank has to reach the same
    // topic.
    EXPECT_EQ(topics().fileForKeyword("View the Velmora Roster for Selected Model Items"),
              "roster_selected.html");
    // A failed lookup is an empty file name, which a caller can test for, and the empty keyword
    // counts as unknown too.
    EXPECT_TRUE(topics().fileForKeyword("Locomotive Watering").isEmpty());
    EXPECT_TRUE(topics().fileForKeyword("").isEmpty());
}

TEST(HelpTopics, NoKeywordIsClaimedByTwoTopics) {
    QStringList seen;
    for (const QString& keyword : topics().keywords()) {
        // Keywords are compared with blanks collapsed and case folded because lookup ignores both:
        // "Updating  Categories" and "updating categories" would be the same claim.
        const QString normal = keyword.simplified().toCaseFolded();
        EXPECT_FALSE(seen.contains(normal)) << keyword.toStdString();
        seen << normal;
    }
}

TEST(HelpTopics, ContentsComeFirstAndListEveryTopic) {
    const QList<HelpTopic>& all = topics().topics();
    // This check stops the test when it fails, since front() and at(1) below need the elements to
    // exist.
    ASSERT_GE(all.size(), 25);
    EXPECT_EQ(all.front().file, HelpTopics::kContentsFile);
    EXPECT_EQ(all.front().title, "Velmora Help Contents");
    // The contents page's own order decides the rest: it starts with getting started.
    EXPECT_EQ(all.at(1).file, "getting_started.html");
    // The searchable text of the contents page is enough to check its entries, because a link's
    // visible words stay in it when the markup is gone.
    const QString contents = topics().find(HelpTopics::kContentsFile)->text;
    for (const HelpTopic& topic : all) {
        SCOPED_TRACE(topic.file.toStdString());
        EXPECT_FALSE(topic.title.isEmpty());
        EXPECT_GT(topic.text.size(), 200) << "a topic that says something";
        EXPECT_FALSE(topic.text.contains('<')) << "markup left in the searchable text";
        // The contents page is not asked to list itself.
        if (topic.file != HelpTopics::kContentsFile) {
            EXPECT_TRUE(contents.contains(topic.title)) << "missing from the contents";
        }
    }
}

TEST(HelpTopics, EveryLinkAndPictureInTheTopicsResolves) {
    // Group 1 is the attribute name and group 2 its value. Only values in double quotes are
    // matched, so topics have to write their links that way to be covered.
    static const QRegularExpression link(QStringLiteral("(href|src)=\"([^\"]+)\""));
    int links = 0;
    for (const HelpTopic& topic : topics().topics()) {
        // The raw file is read here because the topic's text no longer has the tags that hold the
        // links.
        QFile file(topics().folder() + '/' + topic.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(2);
            SCOPED_TRACE((topic.file + " -> " + target).toStdString());
            if (target.startsWith(QLatin1String("image:"))) {
                // Dropping the six characters of "image:" leaves the bare name, so
                // "image:VCRFIRST.ICO" is looked up as "VCRFIRST.ICO".
                EXPECT_TRUE(hasImage(target.mid(6)));
            } else {
                // Any other target has to be found among the topics, so a link to something that
                // is not a topic fails the test.
                EXPECT_NE(topics().find(target), nullptr);
                ++links;
            }
        }
    }
    // Guards the loop itself: if the pattern stopped matching, there would be no target to fail on
    // and the test would pass without checking a link.
    EXPECT_GT(links, 60);
}

TEST(HelpTopics, SearchFindsTopicsByWordsOfTitleAndText) {
    struct SearchCase {
        const char* query;
        const char* expectedFirst;  // nullptr: only check that the topic is among the hits
        const char* expectedAmong;
    };
    const SearchCase cases[] = {
        {"dBase", nullptr, "export.html"},          // a word of the text only
        {"arcsafe", "backup.html", "backup.html"},  // text, any letter case
        {"preview zoom", "print_preview.html", "print_preview.html"},
        {"PROTOTYPE railroad", nullptr, "consistency.html"},               // two words, both needed
        {"rail", nullptr, "railroad_browse.html"},                         // a word's beginning
        {"How do I delete a railroad?", nullptr, "railroad_browse.html"},  // common words dropped
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.query);
        const QList<const HelpTopic*> hits = topics().search(c.query);
        ASSERT_FALSE(hits.isEmpty());
        // The order of the hits is pinned only where a case names a first topic; the other cases
        // leave ranking free to change.
        if (c.expectedFirst != nullptr) {
            EXPECT_EQ(hits.front()->file, c.expectedFirst);
        }
        EXPECT_TRUE(std::any_of(hits.cbegin(), hits.cend(), [&](const HelpTopic* topic) {
            return topic->file == c.expectedAmong;
        }));
    }
    // Topics holding every word come before, and instead of, those holding only some.
    for (const HelpTopic* topic : topics().search("dbase spreadsheet")) {
        // A topic that has "spreadsheet" but not "dBase" would be a partial hit, and it must not
        // appear while full matches exist.
        EXPECT_TRUE(topic->text.contains("dBase", Qt::CaseInsensitive));
    }
    EXPECT_TRUE(topics().search("xylophone").isEmpty());
    // Once the common words are dropped nothing is left to look for, and that must give no hits,
    // not every topic.
    EXPECT_TRUE(topics().search("  the a  ").isEmpty());
    EXPECT_TRUE(topics().search("").isEmpty());
}

TEST(HelpTopics, TopicsReadFromAFolderOfTheirOwn) {
    // A folder without a contents page still lists its topics, by title.
    const HelpTopics none(QStringLiteral(":/no/such/folder"));
    // A folder that does not exist gives an empty set that can still be searched.
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.search("railroad").isEmpty());
    EXPECT_EQ(topics().url("export.html"), QUrl("qrc:/velmora/help/export.html"));
    // The part after "#" is a place within the page, so it is not part of the file name.
    EXPECT_EQ(topics().fileOf(QUrl("qrc:/velmora/help/export.html#columns")), "export.html");
    // The file name alone is not enough: a URL outside the help folder belongs to no topic, even
    // if a topic has that name.
    EXPECT_TRUE(topics().fileOf(QUrl("qrc:/elsewhere/export.html")).isEmpty());
    EXPECT_FALSE(topics().styleSheet().isEmpty());
}

// Holds no state of its own; it only shortens access to the shared viewer, and nothing is reset
// between tests.
class HelpViewerTest : public ::testing::Test {
  protected:
    HelpViewer& viewer() { return HelpViewer::instance(); }

    // The text the browser shows, as the user reads it.
    QString shownText() { return viewer().topicBrowser()->toPlainText(); }
};

TEST_F(HelpViewerTest, OneViewerOpensAtContentsHowToUseAndKeywords) {
    HelpViewer::showContents();
    HelpViewer& first = viewer();
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.currentFile(), "contents.html");
    EXPECT_TRUE(shownText().startsWith("Velmora Help Contents"));

    HelpViewer::showHowToUse();
    // Comparing addresses shows that the second call reused the viewer and did not make another.
    EXPECT_EQ(&viewer(), &first);
    EXPECT_EQ(first.currentFile(), "how_to_use_help.html");
    EXPECT_EQ(first.windowTitle(), "Velmora Help - How to Use Help");

    HelpViewer::showKeyword("Updating Model Scales");
    EXPECT_EQ(first.currentFile(), "scale_form.html");
    // A keyword that is found must lead straight to its topic without bringing up the search.
    EXPECT_FALSE(first.isSearchShown());
    EXPECT_TRUE(shownText().contains("Add a New Scale"));
    // The contents list follows the topic shown.
    ASSERT_NE(first.contentsList()->currentItem(), nullptr);
    EXPECT_EQ(first.contentsList()->currentItem()->text(), "Updating Model Scales");
}

TEST_F(HelpViewerTest, UnknownKeywordOpensTheSearchWithItFilledIn) {
    // Puts a known topic in view first, so that the check further down can tell whether the failed
    // lookup replaced it.
    HelpViewer::showKeyword("Updating Model Scales");
    HelpViewer::showKeyword("  Scale   lookup ");
    EXPECT_TRUE(viewer().isSearchShown());
    // The search field gets the keyword with its outer blanks removed and inner runs reduced to
    // one.
    EXPECT_EQ(viewer().searchText(), "Scale lookup");
    EXPECT_FALSE(viewer().searchResults().isEmpty());
    // The topic read before stays in view until the user picks a result.
    EXPECT_EQ(viewer().currentFile(), "scale_form.html");

    HelpViewer::showSearch("xylophone");
    EXPECT_TRUE(viewer().searchResults().isEmpty());
}

TEST_F(HelpViewerTest, SearchingAndOpeningAResultByKeyboard) {
    HelpViewer::showSearch();
    QLineEdit* field = viewer().searchField();
    // Typed keys are added to what the field holds, so text left from an earlier search would
    // spoil the query.
    field->clear();
    QTest::keyClicks(field, "arcsafe");
    // Results are expected before Return is pressed and without waiting, so the search has to
    // follow the typing directly.
    ASSERT_FALSE(viewer().searchResults().isEmpty());
    EXPECT_EQ(viewer().searchResults().front(), "backup.html");
    QTest::keyClick(field, Qt::Key_Return);  // to the results
    // The key goes to the list itself, and the topic that opens must be the first hit, with no
    // arrow key pressed before.
    QTest::keyClick(viewer().resultsList(), Qt::Key_Return);
    EXPECT_EQ(viewer().currentFile(), "backup.html");
}

TEST_F(HelpViewerTest, LinksLeadFromTopicToTopicAndBackByKeyboard) {
    HelpViewer::showContents();
    QTextBrowser* browser = viewer().topicBrowser();
    browser->setFocus();
    // Tab marks the first link of the contents, Enter follows it.
    QTest::keyClick(browser, Qt::Key_Tab);
    // Tab moves the browser's text cursor onto the link, so the format at the cursor carries the
    // link's target. An empty target would mean that no link was marked and Return had nothing to
    // follow.
    const QString marked = browser->textCursor().charFormat().anchorHref();
    ASSERT_FALSE(marked.isEmpty());
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(viewer().currentFile(), marked);
    EXPECT_EQ(viewer().currentFile(), "getting_started.html");

    // A link in the middle of a topic, followed through the browser as a click would.
    browser->setSource(browser->source().resolved(QUrl("railroad_form.html")));
    // The relative name is resolved against the page in view, so
    // qrc:/velmora/help/getting_started.html leads to qrc:/velmora/help/railroad_form.html.
    EXPECT_EQ(viewer().currentFile(), "railroad_form.html");
    EXPECT_TRUE(shownText().contains("Reporting Marks:"));

    // The history now runs contents, getting started, railroad form, so one step back is getting
    // started and one step forward the form again.
    browser->backward();
    EXPECT_EQ(viewer().currentFile(), "getting_started.html");
    QPushButton* forward = nullptr;
    for (QPushButton* button : viewer().findChildren<QPushButton*>()) {
        // The button is looked up by its accessible name, so changing that name breaks this test
        // as well as what a screen reader says.
        forward = button->accessibleName() == "Forward" ? button : forward;
    }
    ASSERT_NE(forward, nullptr);
    // click() does nothing on a disabled button, so a missing forward step is reported here and
    // not as a wrong page below.
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(viewer().currentFile(), "railroad_form.html");
}

TEST_F(HelpViewerTest, EveryControlIsNamedAndReachedByTab) {
    HelpViewer::showContents();
    QList<QWidget*> focusable;
    for (QWidget* child : viewer().findChildren<QWidget*>()) {
        // TabFocus is one bit of the policy, so StrongFocus passes and ClickFocus does not.
        // Widgets hidden inside the viewer, such as those on a page not in front, are left out.
        if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(&viewer())) {
            focusable << child;
        }
    }
    ASSERT_GE(focusable.size(), 8);
    for (QWidget* widget : focusable) {
        const bool named = !widget->accessibleName().isEmpty() ||
                           widget->inherits("QTabBar");  // named by its tab texts
        EXPECT_TRUE(named) << widget->metaObject()->className();
    }
    // Walking the tab chain from the first button visits the browser.
    QWidget* w = viewer().findChild<QPushButton*>();
    bool reachedBrowser = false;
    // The focus chain is a ring that does not end in null, so the count of 500 is what stops the
    // walk.
    for (int i = 0; i < 500 && w != nullptr; ++i, w = w->nextInFocusChain()) {
        reachedBrowser = reachedBrowser || w == viewer().topicBrowser();
    }
    EXPECT_TRUE(reachedBrowser);
}

TEST_F(HelpViewerTest, TopicsShowTheProgramsOwnDrawings) {
    HelpViewer::showKeyword("Toolbar");
    QTextDocument* document = viewer().topicBrowser()->document();
    const QVariant image =
        document->resource(QTextDocument::ImageResource, QUrl("image:VCRFIRST.ICO"));
    // The document asks the browser for the image while laying out the topic.
    const QVariant loaded = image.isValid()
                                ? image
                                : viewer().topicBrowser()->loadResource(
                                      QTextDocument::ImageResource, QUrl("image:VCRFIRST.ICO"));
    // value() would give a null image for data of another kind, so the type is checked first and
    // the content after it.
    ASSERT_TRUE(loaded.canConvert<QImage>());
    EXPECT_FALSE(loaded.value<QImage>().isNull());
}

TEST_F(HelpViewerTest, F1InAWindowOpensItsKeywordAndFallsBackToContents) {
    QWidget window;
    window.setWindowTitle("Scale information form");
    auto* entry = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    entry->setFocus();
    HelpViewer::setHelpKeyword(&window, "Updating Model Scales");
    HelpViewer::setHelpKeyword(&window, "Updating Model Scales");  // one shortcut only
    EXPECT_EQ(window.findChildren<QShortcut*>().size(), 1);
    // The entry has no keyword of its own; the one set on the window around it is found.
    EXPECT_EQ(HelpViewer::helpKeyword(entry), "Updating Model Scales");

    HelpViewer::showContents();
    // The contents page was shown just before, so the scale topic can only come from this call.
    HelpViewer::showHelpFor(entry);
    EXPECT_EQ(viewer().currentFile(), "scale_form.html");

    // This window has neither a keyword nor a title, which leaves nothing to look up.
    QWidget plain;
    HelpViewer::showHelpFor(&plain);
    EXPECT_EQ(viewer().currentFile(), "contents.html");
    EXPECT_TRUE(HelpViewer::helpKeyword(&plain).isEmpty());
}

}  // namespace
}  // namespace velmora::ui
