// Quintral: the kit's server installer.
#include "installer/modStartup.h"

int main(int argc, char** argv) { return modStartup::Main(argc, argv); }
