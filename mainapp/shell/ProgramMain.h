#pragma once
// The whole program between main's arguments and its exit status, so that
// a test's own build of the program runs exactly what main runs.

int runProgram(int argc, char **argv);
