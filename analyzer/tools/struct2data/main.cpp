/*
 * Passes the arguments to struct2data_main and exits with what it returns.
 */
#include "analyzer/struct2data.h"

int main(int argc, char** argv) { return struct2data_main(argc, argv); }
