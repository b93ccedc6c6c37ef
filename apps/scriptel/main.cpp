// scriptel: compile and run Pascal scripts from the command line.
#include "apps/scriptel/compile_command.h"
#include "apps/scriptel/dump_command.h"
#include "apps/scriptel/edit_command.h"
#include "apps/scriptel/eval_command.h"
#include "apps/scriptel/form_command.h"
#include "apps/scriptel/names_command.h"
#include "apps/scriptel/program.h"
#include "apps/scriptel/run_command.h"

namespace {

// The sub-commands, in the order --help lists them; run is the one a bare script runs.
constexpr scriptel::AddSubCommand kSubCommands[] = {
    &scriptel::addRunCommand,  &scriptel::addCompileCommand, &scriptel::addEvalCommand,
    &scriptel::addDumpCommand, &scriptel::addFormCommand,    &scriptel::addNamesCommand,
    &scriptel::addEditCommand,
};

}  // namespace

int main(int argc, char** argv) { return scriptel::runProgram(argc, argv, kSubCommands); }
