// The Insurance Photo Inventory run as the menu starts it, printed through the real printer path
// to PDF: every model with its first photo (the photo itself, at its own resolution, not its
// thumbnail), its facts, and the category and collection totals of the summary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <regex>
#include <sstream>

#include "data/store_photos.h"
#include "reports/report_windows_fixture.h"
#include "support/server_schema.h"
#include "ui/photo_intake.h"

namespace velmora::reports::testing {
namespace {

[[maybe_unused]] ReportsEnvironment* const environment = registerReportsEnvironment();
#ifdef VELMORA_TEST_ON_SERVER
// Built a second time for the test server: the same report from a roster there.
[[maybe_unused]] const bool onServer = [] {
    static test::ServerSchema schema;
    data::Store::setServer({schema.conninfo(), schema.name()});
    return true;
}();
#endif

using ::testing::HasSubstr;

QByteArray pictureBytes(QSize size, Qt::GlobalColor colour, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The images of the PDF as `pdfimages -list` gives them: width x height, one per image.
std::vector<std::string> pdfImageSizes(const QString& pdf) {
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(list.waitForFinished(60000));
    std::vector<std::string> sizes;
    const std::string out = list.readAllStandardOutput().toStdString();
    static const std::regex line(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+))");
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            sizes.push_back(m[1].str() + "x" + m[2].str());
    }
    return sizes;
}

class PhotoInventoryTest : public ReportWindowTest {
  protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        writeUser("John Collector", "12 Main Street", "Springfield, IL");
    }
    // Adds the model and, when given, its photo through the intake.
    static void addWithPhoto(data::DataFile& roster, const Model& model, const QByteArray& photo) {
        addModel(roster, model);
        if (photo.isEmpty())
            return;
        ui::PhotoIntake intake = ui::takePhotoBytes(photo, QStringLiteral("test photo"));
        ASSERT_TRUE(intake.taken()) << intake.refusal.toStdString();
        data::PhotoChanges changes;
        changes.added.push_back(std::move(intake.photo));
        ASSERT_EQ(data::writePhotos(roster, changes), 0);
    }
};

TEST_F(PhotoInventoryTest, PrintsEachModelWithItsFirstPhotoAtFullResolutionAndTheTotals) {
    writeRoster([](data::DataFile& roster) {
        addWithPhoto(roster, {"ATSF", "100", "Boxcars", "40' Boxcar", "HO", "Athearn", "10.00"},
                     pictureBytes({1200, 900}, Qt::darkRed, "JPG"));
        addWithPhoto(roster, {"UP", "500", "Diesels", "SD40-2", "N", "Kato", "1250.75"},
                     pictureBytes({640, 480}, Qt::darkBlue, "PNG"));
        addWithPhoto(roster, {"BNSF", "300", "Boxcars", "50' Boxcar", "N", "Kadee", "25.50"}, {});
    });
    const std::vector<std::string> pages = printReport("ReportInsurancePhotos");
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    EXPECT_THAT(page, HasSubstr("Insurance Photo Inventory"));
    EXPECT_THAT(page, HasSubstr("John Collector"));
    // Categories in key order, each with its models and its total; the collection's after.
    const std::vector<std::string> inOrder = {"Boxcars",
                                              "Athearn",
                                              "40' Boxcar",
                                              "10.00",
                                              "50' Boxcar",
                                              "25.50",
                                              "The TOTAL listed value for this category is...$",
                                              "35.50",
                                              "Diesels",
                                              "Kato",
                                              "SD40-2",
                                              "1,250.75",
                                              "1,250.75",
                                              "The TOTAL value of the collection is...$",
                                              "1,286.25"};
    size_t at = 0;
    for (const std::string& part : inOrder) {
        const size_t found = page.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in\n" << page;
        at = found + part.size();
    }
    EXPECT_THAT(page, HasSubstr("No photo"));
    // The photos themselves, as stored: not the 256-pixel thumbnails.
    EXPECT_THAT(pdfImageSizes(pdfPath("ReportInsurancePhotos")),
                ::testing::UnorderedElementsAre("1200x900", "640x480"));
}

}  // namespace
}  // namespace velmora::reports::testing
