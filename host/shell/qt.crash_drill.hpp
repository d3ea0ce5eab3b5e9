#pragma once
// Tests only: makes the real program crash in a chosen way, so that the traces a crash leaves
// (the log line, the crash mark, the next start's notice) are checked on the program itself.
//
// Armed only when the environment variable UROKODEL_TEST_CRASH names a way (segv, bus, fpe,
// ill, abort, stack, terminate, slot); the crash then comes when the process receives SIGUSR2.
// Nobody sets a variable of that name by accident, and without it nothing is armed: SIGUSR2
// keeps its default action.
class QObject;

namespace uk {

// Window's thread, while `context` lives.
void armCrashDrill(QObject* context);

}  // namespace uk
