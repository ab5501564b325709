/*
 * Shows the help topics in a single top-level window, with a contents list and a search page
 * beside a text browser. The static show functions fetch the shared window, prepare what it is to
 * show and then bring it forward. Every way of opening a topic ends in the browser's setSource(),
 * and its sourceChanged signal updates the title and the marked contents row, so links and history
 * steps keep them in step too. Other windows join in by carrying a keyword as a dynamic property,
 * which the help key looks up from the focused widget outwards.
 */
#include "ui/help_viewer.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "ui/help_topics.h"
#include "ui/icons.h"

namespace velmora::ui {

namespace {

// Written by setHelpKeyword() and read back by helpKeyword(), so any widget can carry a keyword
// without a class of its own.
constexpr char kKeywordProperty[] = "velmoraHelpKeyword";
constexpr char kHelpShortcutName[] = "velmoraHelpShortcut";
constexpr char kImageScheme[] = "image";
// Items of both lists keep their topic's file name under this role; the title is only for display.
constexpr int kFileRole = Qt::UserRole;

// Shows the program's drawings in topics: <img src="image:VCRFIRST.ICO" width="20">.
class TopicBrowser final : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource && name.scheme() == kImageScheme) {
            const QString image = name.path();
            const QSize drawn = pictureSize(image);
            // An image without a valid size gives an empty result and does not fall back to the
            // base class's lookup.
            if (!drawn.isValid()) {
                return {};
            }
            // Icons are drawn small; render them larger than shown so they stay sharp when the
            // topic is scaled to their width and height.
            const QSize size = drawn.width() <= 64 ? drawn * 3 : drawn;
            // A drawing 32 wide is rendered at 96; one 65 wide or more keeps its own size.
            return picture(image, size, Qt::KeepAspectRatio, 1.0).toImage();
        }
        return QTextBrowser::loadResource(type, name);
    }
};

// Moves from the search field to the topics found with Down, as with Enter.
class DownToResults final : public QObject {
  public:
    DownToResults(QObject* parent, std::function<void()> go)
        : QObject(parent), go_(std::move(go)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            go_();
            // Consumes the key even when there are no results to go to, so the field never sees
            // Down.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> go_;
};

QPushButton* makeButton(const QString& text, const char* image, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    if (image != nullptr) {
        button->setIcon(icon(image));
    }
    // Takes out the mnemonic marker, so that "&Back" is announced as "Back".
    button->setAccessibleName(QString(text).remove('&'));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

HelpViewer& HelpViewer::instance() {
    // The pointer clears itself when the window is deleted, so a later call builds a new one
    // instead of using a dead object.
    static QPointer<HelpViewer> viewer;
    if (viewer == nullptr) {
        viewer = new HelpViewer(HelpTopics::standard());
        if (qApp != nullptr) {
            // The window has no parent to delete it, so its end is tied to that of the
            // application.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, &QObject::deleteLater);
        }
    }
    return *viewer;
}

void HelpViewer::showContents() {
    HelpViewer& viewer = instance();
    viewer.presentContents();
    viewer.bringForward();
}

void HelpViewer::showSearch(const QString& words) {
    HelpViewer& viewer = instance();
    viewer.presentSearch(words);
    viewer.bringForward();
    // The focus is set last, once the window has been shown and activated.
    viewer.searchField_->setFocus(Qt::OtherFocusReason);
}

void HelpViewer::showHowToUse() {
    HelpViewer& viewer = instance();
    viewer.presentTopic(HelpTopics::kHowToUseFile);
    viewer.bringForward();
}

void HelpViewer::showKeyword(const QString& keyword) {
    HelpViewer& viewer = instance();
    const QString file = viewer.topics_.fileForKeyword(keyword);
    // An unknown keyword is not an error: its words become a search, so the user still gets
    // related topics.
    if (file.isEmpty()) {
        showSearch(keyword.simplified());
        return;
    }
    viewer.presentTopic(file);
    viewer.bringForward();
}

void HelpViewer::setHelpKeyword(QWidget* window, const QString& keyword) {
    if (window == nullptr) {
        return;
    }
    // The property is set before the check for a shortcut, so a second call changes the keyword
    // without adding another shortcut. Two with the same key on one window would be ambiguous, and
    // then neither sends activated().
    window->setProperty(kKeywordProperty, keyword);
    if (window->findChild<QShortcut*>(kHelpShortcutName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* f1 = new QShortcut(QKeySequence::HelpContents, window);
    f1->setObjectName(kHelpShortcutName);
    // Several windows of the frame carry one each: only the one holding the focus answers.
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    // The keyword is looked up when the key is pressed, not now, so later changes count. Starting
    // from the focused widget lets a single field have help of its own; if the focus is not on a
    // child of the window, the window itself is used.
    QObject::connect(f1, &QShortcut::activated, window, [window] {
        const QWidget* focus = QApplication::focusWidget();
        showHelpFor(focus != nullptr && window->isAncestorOf(focus) ? focus : window);
    });
}

// The nearest non-empty keyword wins. The walk goes on past the window to its parent, so a dialog
// without a keyword takes that of the window that owns it.
QString HelpViewer::helpKeyword(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QString keyword = w->property(kKeywordProperty).toString();
        if (!keyword.isEmpty()) {
            return keyword;
        }
    }
    return {};
}

void HelpViewer::showHelpFor(const QWidget* widget) {
    const QString keyword = helpKeyword(widget);
    if (keyword.isEmpty()) {
        showContents();
    } else {
        showKeyword(keyword);
    }
}

HelpViewer::HelpViewer(const HelpTopics& topics) : QWidget(nullptr, Qt::Window), topics_(topics) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Velmora Help"));
    setWindowIcon(icon("HELP.ICO"));
    setAccessibleName(tr("Velmora Help"));
    // Closing the frame ends the program even while help is open beside it.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(780, 560);

    contentsButton_ = makeButton(tr("&Contents"), nullptr, this);
    searchButton_ = makeButton(tr("&Search"), "FIND.ICO", this);
    backButton_ = makeButton(tr("&Back"), "VCRPRIOR.ICO", this);
    forwardButton_ = makeButton(tr("&Forward"), "VCRNEXT.ICO", this);
    howToUseButton_ = makeButton(tr("&How to Use Help"), "HELP.ICO", this);
    closeButton_ = makeButton(tr("Close"), "DOOROUT.ICO", this);
    // There is no history yet; the browser's backwardAvailable and forwardAvailable signals switch
    // these two from now on.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {contentsButton_, searchButton_, backButton_, forwardButton_, howToUseButton_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);

    // Made before its pages: the focus chain follows the order widgets are made in, and the tab
    // bar should come before the lists.
    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(tr("Contents and search"));

    contents_ = new QListWidget(this);
    contents_->setAccessibleName(tr("Help topics"));
    for (const HelpTopic& topic : topics_.topics()) {
        auto* item = new QListWidgetItem(topic.title, contents_);
        item->setData(kFileRole, topic.file);
    }

    auto* searchPage = new QWidget(this);
    auto* searchLabel = new QLabel(tr("Search f&or:"), searchPage);
    searchField_ = new QLineEdit(searchPage);
    searchField_->setAccessibleName(tr("Search for"));
    searchField_->setClearButtonEnabled(true);
    // The buddy lets the label's mnemonic, Alt+O, move the focus to the field.
    searchLabel->setBuddy(searchField_);
    results_ = new QListWidget(searchPage);
    results_->setAccessibleName(tr("Topics found"));
    searchStatus_ = new QLabel(searchPage);
    searchStatus_->setWordWrap(true);
    searchStatus_->setAccessibleName(tr("Search result"));
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(searchField_);
    searchLayout->addWidget(searchStatus_);
    searchLayout->addWidget(results_, 1);
    // The field owns the filter, so both go together.
    searchField_->installEventFilter(new DownToResults(searchField_, [this] { goToResults(); }));

    // The order matters: isSearchShown() and presentSearch() take the search page to be index 1.
    tabs_->addTab(contents_, tr("Contents"));
    tabs_->addTab(searchPage, tr("Search"));

    auto* browser = new TopicBrowser(this);
    browser_ = browser;
    browser_->setAccessibleName(tr("Help topic"));
    // Links are followed inside this browser, and outside addresses are not passed on to the
    // desktop.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    // A default style sheet applies only to HTML loaded after it is set, so it has to be in place
    // before the first topic.
    browser_->document()->setDefaultStyleSheet(topics_.styleSheet());

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // When the window grows, the browser takes the extra width and the lists keep theirs; the
    // starting sizes add up to the 780 pixels set above.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 540});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(contentsButton_, &QPushButton::clicked, this, [this] {
        presentContents();
        contents_->setFocus(Qt::ShortcutFocusReason);
    });
    connect(searchButton_, &QPushButton::clicked, this, [this] {
        presentSearch(searchField_->text());
        searchField_->setFocus(Qt::ShortcutFocusReason);
    });
    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(howToUseButton_, &QPushButton::clicked, this,
            [this] { presentTopic(HelpTopics::kHowToUseFile); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    // One double click can send both signals, as can a single click on desktops that activate that
    // way; openItem() ignores the repeat.
    connect(contents_, &QListWidget::itemActivated, this, &HelpViewer::openItem);
    connect(contents_, &QListWidget::itemClicked, this, &HelpViewer::openItem);
    connect(results_, &QListWidget::itemActivated, this, &HelpViewer::openItem);
    connect(results_, &QListWidget::itemClicked, this, &HelpViewer::openItem);
    // Searches at every change of the text, so Enter only has to move to the results.
    connect(searchField_, &QLineEdit::textChanged, this, &HelpViewer::runSearch);
    connect(searchField_, &QLineEdit::returnPressed, this, &HelpViewer::goToResults);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::onSourceChanged);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QWidget::setEnabled);

    auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
    shortcut(QKeySequence::HelpContents, [this] { presentTopic(HelpTopics::kHowToUseFile); });
    // Goes through the button so that the key also gets its focus change.
    shortcut(QKeySequence::Find, [this] { searchButton_->click(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { browser_->backward(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { browser_->forward(); });

    // The field has not changed yet, so no signal has run a search; this call puts the opening
    // hint in the status line.
    runSearch();
}

// Empty until a first topic is loaded, and whenever the browser shows something outside the help
// folder.
QString HelpViewer::currentFile() const {
    return topics_.fileOf(browser_->source());
}

QString HelpViewer::currentTitle() const {
    const HelpTopic* topic = topics_.find(currentFile());
    return topic != nullptr ? topic->title : QString();
}

bool HelpViewer::isSearchShown() const {
    return tabs_->currentIndex() == 1;
}

QString HelpViewer::searchText() const {
    return searchField_->text();
}

// Files come in the order of the list, best match first.
QStringList HelpViewer::searchResults() const {
    QStringList files;
    for (int row = 0; row < results_->count(); ++row) {
        files << results_->item(row)->data(kFileRole).toString();
    }
    return files;
}

// Leaves the search page for the contents, where onSourceChanged() then marks the topic's row.
void HelpViewer::presentTopic(const QString& file) {
    tabs_->setCurrentWidget(contents_);
    browser_->setSource(topics_.url(file));
}

void HelpViewer::presentContents() {
    presentTopic(HelpTopics::kContentsFile);
}

void HelpViewer::presentSearch(const QString& words) {
    tabs_->setCurrentIndex(1);
    // Unchanged text keeps its results and the row chosen in them.
    if (searchField_->text() != words) {
        searchField_->setText(words);  // searches
    }
    // With the old words selected, typing replaces them.
    searchField_->selectAll();
    // In a fresh window the browser would otherwise stay blank beside the search page.
    if (currentFile().isEmpty()) {
        browser_->setSource(topics_.url(HelpTopics::kContentsFile));
    }
}

void HelpViewer::bringForward() {
    // Only a minimised window is restored, so a maximised one stays maximised.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void HelpViewer::runSearch() {
    // Cleared before the test for an empty query, so emptying the field also removes the old
    // results.
    results_->clear();
    const QString words = searchField_->text().simplified();
    if (words.isEmpty()) {
        searchStatus_->setText(tr("Type one or more words to find the topics that hold them."));
        return;
    }
    const QList<const HelpTopic*> found = topics_.search(words);
    for (const HelpTopic* topic : found) {
        auto* item = new QListWidgetItem(topic->title, results_);
        item->setData(kFileRole, topic->file);
    }
    searchStatus_->setText(found.isEmpty()     ? tr("No topic holds these words.")
                           : found.size() == 1 ? tr("1 topic found.")
                                               : tr("%1 topics found.").arg(found.size()));
    if (!found.isEmpty()) {
        // Makes the best match current, ready for Enter in the list; this does not open it.
        results_->setCurrentRow(0);
    }
}

void HelpViewer::openItem(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const QString file = item->data(kFileRole).toString();
    // Reloading the topic on show would lose the reader's place. currentFile() leaves out the
    // fragment, so a topic opened at a place within it counts as shown too.
    if (file != currentFile()) {
        browser_->setSource(topics_.url(file));
    }
}

// With no results the focus stays in the search field.
void HelpViewer::goToResults() {
    if (results_->count() == 0) {
        return;
    }
    if (results_->currentRow() < 0) {
        results_->setCurrentRow(0);
    }
    results_->setFocus(Qt::OtherFocusReason);
}

// The browser tells of a new source before its history (and so source()) has moved on.
void HelpViewer::onSourceChanged(const QUrl& url) {
    // For an address outside the help folder the file is empty: the title falls back to the plain
    // one, and the contents list keeps its last marked row.
    const QString file = topics_.fileOf(url);
    const HelpTopic* topic = topics_.find(file);
    setWindowTitle(topic == nullptr ? tr("Velmora Help")
                                    : tr("Velmora Help - %1").arg(topic->title));
    markCurrentIn(contents_, file);
}

void HelpViewer::markCurrentIn(QListWidget* list, const QString& file) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(kFileRole).toString() == file) {
            // Holds back the list's signals while the row moves, so a change made by the program
            // is not reported as the user's.
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
            return;
        }
    }
}

}  // namespace velmora::ui
