/*
 * Prepares a QPrinter to write a PDF file and reads such files back by running command-line tools,
 * blocking up to 60 seconds for each. The two text readers return an empty vector when pdftotext
 * does not finish or exits with an error. The others hand back whatever the tool printed, or the
 * path the PNG is expected at. No state is kept between calls, so they may come in any order once
 * the PDF is fully written.
 */
#include "reports/pdf_text.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace velmora::reports::testing {

// Call this before a QPainter begins on the printer: Qt refuses to change the output format or
// file name while a print job is active.
void printToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

std::vector<std::string> pdfPages(const QString& path) {
    QProcess pdftotext;
    // The closing "-" sends the text to standard output, where it is read below, instead of to a
    // file beside the PDF.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished() is also false when the program could not be started, so the exit code is
    // looked at only after a real run.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        return {};
    }
    const QByteArray text = pdftotext.readAllStandardOutput();
    std::vector<std::string> pages;
    // Two pages arrive as "a\fb\f" and split into "a", "b" and an empty piece. Only that one last
    // piece is dropped below, so a blank final page still counts as a page.
    for (const QByteArray& page : text.split('\f')) {
        pages.push_back(page.toStdString());
    }
    // pdftotext ends the last page with a form feed too.
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) {
        pages.pop_back();
    }
    return pages;
}

std::vector<PdfWord> pdfWords(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        return {};
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Page starts and words share one pattern so that matches come in document order, which lets a
    // running counter tell each word's page.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // Points to thousandths of an inch.
    const auto thousandths = [](const QString& points) { return points.toDouble() * 1000 / 72; };
    std::vector<PdfWord> words;
    int page = 0;
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // A matched word has at least one character in its first number, so an empty group 1 can
        // only be a page start.
        if (found.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        QString text = found.captured(5);
        // "&amp;" has to be replaced last: the escaped text "&amp;lt;" must become "&lt;", and
        // would turn into "<" if the ampersand were restored first.
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        // An xMin of 36 points, for example, is stored as 36 * 1000 / 72 = 500, half an inch.
        words.push_back({page, thousandths(found.captured(1)), thousandths(found.captured(2)),
                         thousandths(found.captured(3)), thousandths(found.captured(4)),
                         text.toStdString()});
    }
    return words;
}

std::string pdfFonts(const QString& path) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    pdffonts.waitForFinished(60000);
    return pdffonts.readAllStandardOutput().toStdString();
}

QString pdfPageToPng(const QString& pdf, int page, int dpi, const QString& pngBase) {
    QProcess pdftoppm;
    // -f and -l name the same page, and -singlefile keeps pdftoppm from adding a page number to
    // the name, so the file is exactly `pngBase` plus ".png" as returned below.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                    QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), QStringLiteral("-singlefile"), pdf, pngBase});
    pdftoppm.waitForFinished(60000);
    return pngBase + QStringLiteral(".png");
}

std::string pdfInfo(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished(60000);
    return pdfinfo.readAllStandardOutput().toStdString();
}

}  // namespace velmora::reports::testing
