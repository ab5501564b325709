#pragma once
// The program from start to end, for main() (and for tests that run the whole program):
//
//     velmora::runtime::Application application(argc, argv);
//     return velmora::app::runProgram();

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

}  // namespace velmora::app
