#pragma once
// Reading a report back the way a user would see it printed: page images printed to a PDF
// file, then the PDF's text as `pdftotext -layout` lays it out (one string per page).

#include <QString>

#include <string>
#include <vector>

class QPrinter;

namespace velmora::reports::testing {

// Sets `printer` up to print US Letter portrait into the PDF file `path`.
void printToPdf(QPrinter& printer, const QString& path);

// The text of each page of the PDF file; empty when it cannot be read.
std::vector<std::string> pdfPages(const QString& path);

// A word as `pdftotext -bbox` places it: its page (1-based), its box in thousandths of an
// inch from the sheet's top-left corner, and its text (UTF-8).
struct PdfWord {
    int page = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::string text;
};

// Every word of the PDF file, page by page; empty when it cannot be read.
std::vector<PdfWord> pdfWords(const QString& path);

// The fonts the PDF file uses, as `pdffonts` lists them.
std::string pdfFonts(const QString& path);

// Renders page `page` (1-based) of the PDF into a PNG at `dpi`; returns the PNG's path.
QString pdfPageToPng(const QString& pdf, int page, int dpi, const QString& pngBase);

// What `pdfinfo` says of the PDF file (its page size among it).
std::string pdfInfo(const QString& path);

}  // namespace velmora::reports::testing
