/*
 * Hands the command line to analyzer::Main and returns its result as exit status.
 */
#include "analyzer/driver.h"

int main(int argc, char** argv) { return analyzer::Main(argc, argv); }
