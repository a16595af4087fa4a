/*
 * Passes the command line unchanged to ProgramMain, whose result becomes the exit code.
 */
#include "app/start/program_main.h"

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
