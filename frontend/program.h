// The program's entry: start-up, the frame loop and shut-down.
#pragma once

// Runs the whole program on the installed machine and returns its exit status (0 at the normal
// end). The error stop leaves by the runtime::ErrorStopped exception.
int RunVq();

void StartUp();
void Initialise();
// One pass of the frame loop.
void FramePass();
void ShutDown();
