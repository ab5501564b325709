#include "reports/pdf_text.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>

namespace velmora::reports::testing {

void printToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

std::vector<std::string> pdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        return {};
    }
    const QByteArray text = pdftotext.readAllStandardOutput();
    std::vector<std::string> pages;
    for (const QByteArray& page : text.split('\f')) {
        pages.push_back(page.toStdString());
    }
    // pdftotext ends the last page with a form feed too.
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) {
        pages.pop_back();
    }
    return pages;
}

std::string pdfFonts(const QString& path) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    pdffonts.waitForFinished(60000);
    return pdffonts.readAllStandardOutput().toStdString();
}

QString pdfPageToPng(const QString& pdf, int page, int dpi, const QString& pngBase) {
    QProcess pdftoppm;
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
