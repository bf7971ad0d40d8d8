// Adds the host name's line to the hosts file of KIT_SYSROOT over and over,
// for the crash test to kill at random moments.

#include "site/modVhosts.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    while (true)
        modVhosts::AddHostsEntry(argv[1], "127.0.0.127");
}
