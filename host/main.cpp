/*
 * Hands the process to the host's run, whose result becomes the exit status.
 */
#include "host/application.hpp"

int main(int argc, char** argv) { return fuelog::host::run(argc, argv); }
