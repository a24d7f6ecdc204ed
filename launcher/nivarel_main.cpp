// The program a user starts: everything it shows comes from the GUI library.

#include "gui/main.h"

int main(int argc, char** argv) { return gui::NivarelMain(argc, argv); }
