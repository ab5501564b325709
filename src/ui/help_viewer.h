#pragma once
// The program's help window: the help file's topics in a browser, beside a contents list and a
// search.  There is one for the whole program, made on first use; it stays open beside the
// frame while the user works and does not keep the program running once the frame has closed.
//
//     HelpViewer::showContents();                        // Help, Contents
//     HelpViewer::showKeyword("Updating Model Scales");  // F1 in the scale form
//     HelpViewer::setHelpKeyword(window, "Exporting Data");  // F1 anywhere in `window`
//
// A keyword that no topic carries opens the search with the keyword filled in.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace velmora::ui {

class HelpTopics;

class HelpViewer : public QWidget {
    Q_OBJECT

  public:
    // The program's viewer over the program's help file.
    static HelpViewer& instance();

    // Each brings the viewer forward, showing what it names.
    static void showContents();
    static void showSearch(const QString& words = QString());
    static void showHowToUse();
    static void showKeyword(const QString& keyword);

    // Gives `window` a help keyword and makes F1 anywhere in it open that topic.  A control may
    // carry a keyword of its own the same way; F1 then takes the nearest one from the focus up.
    static void setHelpKeyword(QWidget* window, const QString& keyword);
    // The keyword of the widget or of its nearest ancestor that has one; empty when none does.
    static QString helpKeyword(const QWidget* widget);
    // The help action of a window's Help button and of F1: the widget's keyword topic, or the
    // contents when it has none.
    static void showHelpFor(const QWidget* widget);

    // What the viewer shows now.
    QString currentFile() const;  // the topic's file, empty before the first topic
    QString currentTitle() const;
    bool isSearchShown() const;
    QString searchText() const;
    QStringList searchResults() const;  // topic files found, best first

    QTextBrowser* topicBrowser() const { return browser_; }
    QListWidget* contentsList() const { return contents_; }
    QLineEdit* searchField() const { return searchField_; }
    QListWidget* resultsList() const { return results_; }

  private:
    explicit HelpViewer(const HelpTopics& topics);

    void presentTopic(const QString& file);
    void presentContents();
    void presentSearch(const QString& words);
    void bringForward();
    void runSearch();
    void openItem(QListWidgetItem* item);
    void goToResults();
    void onSourceChanged(const QUrl& url);
    void markCurrentIn(QListWidget* list, const QString& file);

    const HelpTopics& topics_;
    QPushButton* contentsButton_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* howToUseButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QListWidget* results_ = nullptr;
    QLabel* searchStatus_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace velmora::ui
