// bench/Exec.h
//
// What the benchmark's children do once their output is in place: become another program, with a
// time limit that the exec keeps.
#pragma once
#include <unistd.h>

#include <string>
#include <vector>

// Replaces this child by the program args[0] with the arguments args, ended by SIGALRM after
// timeoutSeconds; ends the child with status 127 when the program cannot be run.
[[noreturn]] inline void BenchExec(const std::vector<std::string>& args, int timeoutSeconds) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  alarm(static_cast<unsigned>(timeoutSeconds));  // the alarm outlives the exec
  execv(argv[0], argv.data());
  _exit(127);
}
