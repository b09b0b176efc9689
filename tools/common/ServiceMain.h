#pragma once
// The main() of a local service: runs the program's Run with the command line
// and the standard streams until SIGINT or SIGTERM arrives.
//
// Threads: call from main() before any thread starts, so that the stop
// signals are blocked in every thread and only the waiting one takes them.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Tools {

// A program's Run: reads args, writes to out and err, serves until
// waitForStop returns, and gives the exit status.
using ServiceRun = std::function<int(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err, const std::function<void()>& waitForStop)>;

// A server holds a descriptor per client: the soft limit (often 1,024) goes up to the hard one.
void RaiseFileLimit();

// Raises the file limit, blocks SIGINT and SIGTERM (run's waitForStop takes them), ignores SIGPIPE
// (a client gone mid-answer is an error of that write, not the end of the
// service) and returns run's exit status.
int ServiceMain(int argc, char** argv, const ServiceRun& run);

} // namespace Tools
