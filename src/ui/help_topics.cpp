/*
 * Loads a folder of HTML pages into memory and answers lookups by file, URL, keyword and free
 * text. The constructor does all the reading and parsing and fixes the order of the topics; the
 * lookups then only read that list, apart from the style sheet, which is read from the folder at
 * each call. That order also decides which topic wins when several share a keyword or score the
 * same in a search. Pointers handed out point into the list, so they must not outlive the
 * catalogue.
 */
#include "ui/help_topics.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "ui/icons.h"

namespace velmora::ui {

namespace {

// A file that cannot be opened reads as empty text, so callers cannot tell it from an empty file.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Works in one pass from left to right and never looks again at what it has put in, so "&amp;lt;"
// becomes "&lt;" and not "<". Names are matched with their letter case.
QString decodeEntities(QString text) {
    static const QHash<QString, QString> named = {{"amp", "&"},
                                                  {"lt", "<"},
                                                  {"gt", ">"},
                                                  {"quot", "\""},
                                                  {"apos", "'"},
                                                  {"nbsp", " "},
                                                  {"mdash", QString(QChar(0x2014))},
                                                  {"ndash", QString(QChar(0x2013))},
                                                  {"rsquo", QString(QChar(0x2019))},
                                                  {"lsquo", QString(QChar(0x2018))},
                                                  {"hellip", QString(QChar(0x2026))}};
    static const QRegularExpression entity(QStringLiteral("&(#x?[0-9a-fA-F]+|[a-zA-Z]+);"));
    QString result;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        // Starts as the entity itself, so an unknown name or a number that does not parse stays in
        // the text as written.
        QString replacement = match.captured(0);
        if (name.startsWith('#')) {
            bool ok = false;
            // "&#x41;" and "&#65;" both give "A"; the pattern also lets hex digits through without
            // the x, and those fail the decimal conversion.
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok) {
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            }
        } else if (auto found = named.constFind(name); found != named.constEnd()) {
            replacement = *found;
        }
        result += replacement;
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

// Gives the first match's first group, or an empty string when nothing matches.
QString captured(const QString& html, const QRegularExpression& pattern) {
    return pattern.match(html).captured(1);
}

HelpTopic parseTopic(const QString& file, const QString& html) {
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The name attribute must come directly before content, in double quotes; a tag written in
    // another order yields no keyword.
    static const QRegularExpression keyword(
        QStringLiteral("<meta\\s+name=\"keyword\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(
        QStringLiteral("<head>.*?</head>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));

    HelpTopic topic;
    topic.file = file;
    topic.title = decodeEntities(captured(html, title)).simplified();
    for (auto it = keyword.globalMatch(html); it.hasNext();) {
        topic.keywords << decodeEntities(it.next().captured(1));
    }
    QString body = html;
    // The head goes first, or the title would count as body text too and score twice in search().
    body.remove(head);
    // A blank in place of each tag keeps the words of neighbouring elements apart:
    // "<li>Rail</li><li>Road</li>" gives "Rail Road". Entities are decoded only afterwards, so an
    // escaped "&lt;b&gt;" stays visible text and is not stripped as a tag.
    body.replace(tag, QStringLiteral(" "));
    topic.text = decodeEntities(body).simplified();
    return topic;
}

// The file names the contents page links, in its order.
QStringList linkedFiles(const QString& html) {
    // Excluding "#" and ":" leaves out links to a place within a page and addresses with a scheme.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+\\.html)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString file = it.next().captured(1);
        // A page linked twice keeps the place of its first link.
        if (!files.contains(file)) {
            files << file;
        }
    }
    return files;
}

QString normalisedKeyword(const QString& keyword) {
    return keyword.simplified().toCaseFolded();
}

// Words too common to narrow a search.
bool significant(const QString& word) {
    static const QSet<QString> common = {"a",    "an",   "and",  "the", "of", "to", "in", "on",
                                         "for",  "is",   "it",   "how", "do", "i",  "my", "can",
                                         "what", "with", "from", "or",  "at", "by", "be", "this"};
    return !common.contains(word);
}

bool anyStartsWith(const QStringList& haystack, const QString& prefix) {
    return std::any_of(haystack.cbegin(), haystack.cend(),
                       [&](const QString& word) { return word.startsWith(prefix); });
}

int countStartingWith(const QStringList& haystack, const QString& prefix) {
    return int(std::count_if(haystack.cbegin(), haystack.cend(),
                             [&](const QString& word) { return word.startsWith(prefix); }));
}

}  // namespace

const HelpTopics& HelpTopics::standard() {
    // Must come before the catalogue is built, since its constructor reads from a resource path
    // straight away.
    ensureResources();
    static const HelpTopics topics(QStringLiteral(":/velmora/help"));
    return topics;
}

HelpTopics::HelpTopics(const QString& folder) : folder_(folder) {
    const QDir dir(folder);
    QList<HelpTopic> all;
    for (const QString& file : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        all << parseTopic(file, readText(dir.filePath(file)));
    }
    // Sorting by title here settles the order of the topics that the contents page does not link.
    std::sort(all.begin(), all.end(), [](const HelpTopic& a, const HelpTopic& b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    const QStringList order = linkedFiles(readText(dir.filePath(kContentsFile)));
    // Each topic found is moved out of `all`, so none is listed twice, even if the contents page
    // links itself; links without a topic are passed over. With a, b and contents in the folder
    // and only b linked, the order becomes contents, b, a.
    for (const QString& file : QStringList{kContentsFile} + order) {
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](const HelpTopic& topic) { return topic.file == file; });
        if (found != all.end()) {
            topics_ << *found;
            all.erase(found);
        }
    }
    topics_ << all;
}

const HelpTopic* HelpTopics::find(const QString& file) const {
    for (const HelpTopic& topic : topics_) {
        if (topic.file == file) {
            return &topic;
        }
    }
    return nullptr;
}

// Builds the address without checking that the topic exists. A resource folder starts with ":", so
// putting "qrc" in front completes the scheme.
QUrl HelpTopics::url(const QString& file) const {
    const QString path = folder_ + '/' + file;
    if (path.startsWith(':')) {
        return QUrl(QStringLiteral("qrc") + path);
    }
    return QUrl::fromLocalFile(QDir(folder_).absoluteFilePath(file));
}

// Comparing the whole address, not just the file name, rejects a page of the same name in another
// folder. The fragment is dropped first, so a link to a place within a topic still counts as that
// topic.
QString HelpTopics::fileOf(const QUrl& url) const {
    const QString file = url.fileName();
    return find(file) != nullptr && url.adjusted(QUrl::RemoveFragment) == this->url(file)
               ? file
               : QString();
}

QString HelpTopics::fileForKeyword(const QString& keyword) const {
    const QString wanted = normalisedKeyword(keyword);
    // A blank keyword stops here, or it would match a topic whose keyword content is empty.
    if (wanted.isEmpty()) {
        return {};
    }
    for (const HelpTopic& topic : topics_) {
        for (const QString& own : topic.keywords) {
            if (normalisedKeyword(own) == wanted) {
                return topic.file;
            }
        }
    }
    return {};
}

// Keywords come in topic order as written; one carried by two topics appears twice.
QStringList HelpTopics::keywords() const {
    QStringList all;
    for (const HelpTopic& topic : topics_) {
        all << topic.keywords;
    }
    return all;
}

QList<const HelpTopic*> HelpTopics::search(const QString& query) const {
    QStringList wanted;
    for (const QString& word : words(query)) {
        // Repeated words are dropped because `matched` is compared with the number of wanted words
        // below.
        if (significant(word) && !wanted.contains(word)) {
            wanted << word;
        }
    }
    // A query made only of common words, such as "how to", finds nothing.
    if (wanted.isEmpty()) {
        return {};
    }
    struct Hit {
        const HelpTopic* topic;
        int matched;  // how many of the wanted words the topic holds
        int score;
    };
    QList<Hit> hits;
    for (const HelpTopic& topic : topics_) {
        const QStringList heading = words(topic.title + ' ' + topic.keywords.join(' '));
        const QStringList body = words(topic.text);
        Hit hit{&topic, 0, 0};
        for (const QString& word : wanted) {
            const bool inHeading = anyStartsWith(heading, word);
            const int inBody = countStartingWith(body, word);
            if (inHeading || inBody > 0) {
                ++hit.matched;
                // The cap keeps mere repetition in a long text below a hit in the heading: a word
                // in the heading and 3 times in the body scores 53, one found 25 times in the body
                // alone scores 20.
                hit.score += (inHeading ? 50 : 0) + std::min(inBody, 20);
            }
        }
        if (hit.matched > 0) {
            hits << hit;
        }
    }
    const bool someHaveAll = std::any_of(
        hits.cbegin(), hits.cend(), [&](const Hit& hit) { return hit.matched == wanted.size(); });
    if (someHaveAll) {
        // Partial matches are dropped only when some topic holds every word; otherwise they are
        // all there is to show.
        hits.removeIf([&](const Hit& hit) { return hit.matched < wanted.size(); });
    }
    // The number of words matched outranks the score, and the stable sort leaves ties in contents
    // order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.matched != b.matched ? a.matched > b.matched : a.score > b.score;
    });
    QList<const HelpTopic*> result;
    for (const Hit& hit : hits) {
        result << hit.topic;
    }
    return result;
}

QString HelpTopics::styleSheet() const {
    return readText(QDir(folder_).filePath(kStyleSheetFile));
}

QStringList HelpTopics::words(const QString& text) {
    // Punctuation splits words, so "don't" becomes "don" and "t"; queries and topics are split
    // alike and still match.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QStringList result;
    for (auto it = word.globalMatch(text.toCaseFolded()); it.hasNext();) {
        result << it.next().captured(0);
    }
    return result;
}

}  // namespace velmora::ui
