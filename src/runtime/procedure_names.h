#pragma once
// The names of the program's procedures.  A name is how the frame's menu and the calls between
// layers find a procedure in the registry, and it is also the section under which the
// procedure's window keeps its place in "vlmoraw.INI"; so every registration, every call by
// name and every procedure's own constructor uses these constants, and a misspelt name fails
// to compile instead of leaving a menu item disabled or a call unanswered.
//
//     registry.add(QLatin1String(names::Updateroadname), &makeUpdateroadname);
//     call(QLatin1String(names::Updateroadname), RequestChange, ...);

namespace velmora::runtime::names {

// The frame and its own windows.
inline constexpr char Main[] = "Main";
inline constexpr char SplashScreen[] = "SplashScreen";
inline constexpr char About[] = "About";

// Browses.
inline constexpr char Browseroadname[] = "Browseroadname";
inline constexpr char Browserrcat[] = "Browserrcat";
inline constexpr char Browsescales[] = "Browsescales";
inline constexpr char viewUser[] = "viewUser";
inline constexpr char Browseroster[] = "Browseroster";
inline constexpr char browsestandad[] = "browsestandad";
inline constexpr char PickInsCat[] = "PickInsCat";
// Browseroster opened on another tab than its first (the collection overview opens the models
// of one category or scale, or every model by maker).  The window is Browseroster's, and keeps
// its place under that name.
inline constexpr char BrowserosterCategoryTab[] = "Browseroster.category";
inline constexpr char BrowserosterScaleTab[] = "Browseroster.scale";
inline constexpr char BrowserosterManufacturerTab[] = "Browseroster.manufacturer";
inline constexpr char FindModels[] = "FindModels";

// Update forms.
inline constexpr char Updateroadname[] = "Updateroadname";
inline constexpr char Updaterrcat[] = "Updaterrcat";
inline constexpr char Updatescales[] = "Updatescales";
inline constexpr char Updateuser[] = "Updateuser";
inline constexpr char Updateroster[] = "Updateroster";

// Reports and their preview.
inline constexpr char ReportCompleteRoster[] = "ReportCompleteRoster";
inline constexpr char ReportInsuranceSummary[] = "ReportInsuranceSummary";
inline constexpr char ReportInsuranceCategory[] = "ReportInsuranceCategory";
inline constexpr char ReportRosterByRailroad[] = "ReportRosterByRailroad";
inline constexpr char ReportRosterByCategory[] = "ReportRosterByCategory";
inline constexpr char ReportRosterByScale[] = "ReportRosterByScale";
inline constexpr char ReportRosterByManufacturer[] = "ReportRosterByManufacturer";
inline constexpr char ReportInsurancePhotos[] = "ReportInsurancePhotos";
// The complete roster's report of the models a search by words found.
inline constexpr char ReportFoundModels[] = "ReportFoundModels";
inline constexpr char PrintPreview[] = "PrintPreview";
// The collection at a glance: figures, table and charts by a grouping of the user's choice.
inline constexpr char CollectionOverview[] = "CollectionOverview";

// Data exchange and upkeep.
inline constexpr char WindowExportFile[] = "WindowExportFile";
inline constexpr char warning[] = "warning";
// Models from a spreadsheet's CSV file, and the roster out to one.
inline constexpr char ImportModels[] = "ImportModels";
inline constexpr char ExportRosterCsv[] = "ExportRosterCsv";

}  // namespace velmora::runtime::names
