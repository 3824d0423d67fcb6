/*
 * Hands the command line to `start_program` and returns its result as the exit code.
 */
#include "app/start_program.h"
#include "platform/environment.h"

int main(int argc, char** argv) {
  return morvane::start_program(morvane::platform::command_line(argc, argv));
}
