#pragma once
// The help file: HTML topics in one folder (the program's own are compiled in under
// ":/velmora/help").  Each topic names itself in its <title> and carries the help keywords that
// windows open it by, one <meta name="keyword" content="..."> each.  The contents page lists the
// topics in the order the contents show them.  No widgets here: the viewer and the tests share
// this catalogue.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmora::ui {

struct HelpTopic {
    QString file;          // "scale_form.html", relative to the folder
    QString title;         // from <title>
    QStringList keywords;  // as written in the topic
    QString text;          // the visible text, for the search
};

class HelpTopics {
  public:
    static constexpr char kContentsFile[] = "contents.html";
    static constexpr char kHowToUseFile[] = "how_to_use_help.html";
    static constexpr char kStyleSheetFile[] = "help.css";

    // The program's help file, read once from the resources.
    static const HelpTopics& standard();

    // Reads every *.html of `folder` (a resource path such as ":/velmora/help" or a directory).
    explicit HelpTopics(const QString& folder);

    const QString& folder() const { return folder_; }
    bool isEmpty() const { return topics_.isEmpty(); }

    // Contents order: the topics as the contents page links them, then any others by title.
    const QList<HelpTopic>& topics() const { return topics_; }
    const HelpTopic* find(const QString& file) const;

    // Where a topic lives, for a browser: "qrc:/velmora/help/x.html" or a file URL.
    QUrl url(const QString& file) const;
    // The topic file an URL of this folder points at; empty when it points elsewhere.
    QString fileOf(const QUrl& url) const;

    // The topic a window's help keyword opens; letter case and runs of blanks do not matter.
    // Empty when no topic carries the keyword.
    QString fileForKeyword(const QString& keyword) const;
    QStringList keywords() const;

    // Topics that contain the words of `query` in their title, keywords or text, best first.
    // A query word matches a topic word that begins with it ("rail" finds "railroads").  Topics
    // that hold every significant word come first; when none does, topics holding some of them.
    QList<const HelpTopic*> search(const QString& query) const;

    // The style sheet shared by the topics; empty when the folder has none.
    QString styleSheet() const;

    // Lower-case words of a text: runs of letters and digits.
    static QStringList words(const QString& text);

  private:
    QString folder_;
    QList<HelpTopic> topics_;
};

}  // namespace velmora::ui
