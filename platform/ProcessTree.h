#pragma once

#include <mutex>

// The processes below this program. Outside programs start programs of their own, some of which
// leave their session or outlive their parent; none of them may outlive the run that needed it.
namespace zantor {

// Makes this program the parent of every process below it whose own parent ends (a child
// subreaper), so that what a validator leaves behind can still be found and ended. The children
// it already has are not the run's: nothing below ends them. Called where a run begins. False
// where the system refuses to adopt.
bool AdoptOrphanedDescendants();

// A child that serves the whole program run (the automation server): ending what a validator
// run left behind spares it and everything below it, until it is no longer kept.
void KeepChildRunning(int process_id);
void StopKeepingChild(int process_id);

// Ends every process below this program by force and reaps those that became its children,
// sparing the kept children and the ones it had before its run, with everything below them.
// Processes that start more processes while they are ended are followed for up to a few seconds.
void EndLeftoverDescendants();
// The same without sparing anything: at the end of the program.
void EndAllDescendants();

// Kills every process below the given one by force, in one pass and without waiting for them:
// while the process itself still lives or is not yet reaped, what it started hangs together
// below it, also in sessions of its own, and is found even where this program cannot adopt
// orphans.
void KillProcessesBelow(int process_id);

// From now on SIGTERM, SIGINT and SIGHUP stop the program this way: the write or start of a
// child in progress is finished (see LDeferStop), every process below the program is ended, and
// the program ends as killed by that signal. Nothing is written or started after that. Called
// at start, before any other thread or child exists; later calls change nothing.
void EndDescendantsWhenStopped();

// While one lives, a stop by signal waits: a file is never left half written, and no child is
// started after the stop has ended the others.
class LDeferStop {
public:
  LDeferStop();

private:
  std::unique_lock<std::recursive_mutex> lock;
};

} // namespace zantor
