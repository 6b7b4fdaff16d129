#pragma once
// The tool's entry: starts the toolkit, registers the exit routine, loads the main window and
// runs the message loop. Returns 0 once the loop has ended.
namespace kes {

int ProgramEntry();
void InitGlobals();
int StartRoutine();
void StartHook();

}  // namespace kes
