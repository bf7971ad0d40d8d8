#include "platform/sys/FileVersion.h"

MORVANE_FILE_VERSION(6, 12, 3, 4)

int main() { return 0; }
