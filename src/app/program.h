#pragma once
// The program from start to end, for main() (and for tests that run the whole program):
//
//     velmora::runtime::Application application(argc, argv);
//     return velmora::app::runProgram();

#include <QStringList>

namespace velmora::app {

// The program's help file.
inline constexpr char kHelpFileName[] = "VLMHLP.HLP";

// Makes the procedures of this layer known by name (About, SplashScreen).
void registerAppProcedures();

// Makes every procedure of the program known by name: this layer's and those of the browse,
// form and exchange layers.  Calling it again replaces the registrations with equal ones.
void registerAllProcedures();

// Runs the program on the data files of the current directory: the design fonts, the message
// boxes on screen, the help file, every procedure made known, then the frame.  Returns when the
// frame has closed and every procedure has ended.  Needs an Application.
int runProgram();

// The program as started from a command line or the desktop menu: chooses its data folder
// (see data_folder.h), tells what is wrong with the command line in a box and on the standard
// error (exit status 2), then runs the program there.
int runProgram(const QStringList& arguments);

}  // namespace velmora::app
