// tests/support/SysFaults.h
//
// Faults of the platform layer, each made at the call that uses the operation: the test build's table
// of system calls (platform/Platform.h) takes a function of this module for every operation a call can
// fail in, which counts its calls, fails the chosen ones and hands the others to the real function.
// Beside that, the table of fault cases and what a call must leave after each, run through the typed
// entry point by the unit tests (tests/test_platform_faults.cpp) and, on the Windows implementations,
// by the fault program the Windows builds run under Wine (tests/cross/FaultHost.cpp). Portable: no
// test framework, no POSIX call.
#pragma once
#include <string>
#include <vector>

// The operations of the platform layer a call can fail in.
enum SysOp : int {
  kSysOpen,       // SysOpenInput
  kSysRead,       // SysReadBlock
  kSysStat,       // SysModTime
  kSysLocalTime,  // SysLocalTime
  kSysCreate,     // SysCreateNew
  kSysWrite,      // SysWriteSome
  kSysWriteBack,  // SysStartWriteBack, which has no failure: its calls are only counted
  kSysFlush,      // SysCommitAndClose
  kSysRename,     // SysReplace
  kSysRemove,     // SysRemove
  kSysRandom,     // SysRandomBytes
  kSysOps,
};

// How a faulted call fails.
enum SysFaultKind : int {
  kFaultFail,     // the operation's failure (null, -1, false); a flush closes the file first
  kFaultTaken,    // SysCreateNew only: fails with the name taken, so the writer may try another
  kFaultNothing,  // SysWriteSome only: stores nothing and says so (0)
  kFaultHalf,     // SysWriteSome only: stores the first half (at least one byte) of what it is given
};

// One fault: calls first..last of op since the faults were armed (counted from 1; last 0 for every
// call from first on) fail as kind says.
struct SysFault {
  SysOp op;
  int first;
  int last;
  SysFaultKind kind;
};

// Puts this module's functions into the table for every operation of SysOp, with every count at 0,
// failing the calls that faults name.
void ArmSysFaults(const std::vector<SysFault>& faults);

// Puts the real functions back into the whole table.
void DisarmSysFaults();

// Calls of op since ArmSysFaults, failed or not.
int SysOpCalls(SysOp op);

// One case of the fault table: the faults, and what a call on the two-lane input with older pictures
// at both picture paths must end in. In error, "@" stands for the case's folder.
struct SysFaultCase {
  const char* name;
  std::vector<SysFault> faults;
  std::string error;     // the error text of the call ("ERROR: <message>: <detail>\n"); "" for none
  int newPictures;       // lanes 0 .. newPictures-1 get their new picture; the others keep the older one
  bool temporaryLeft;    // one temporary file of the picture writer stays in the folder
  bool undated;          // the pictures' captions have no date
};

// Every case of the fault table.
const std::vector<SysFaultCase>& SysFaultCases();

// The case's folder below base: base/<its name, blanks and apostrophes as "_">.
std::string SysFaultFolder(const std::string& base, const SysFaultCase& c);

// Makes the case's folder below base afresh, with the input and the older pictures, and returns it.
// The input's time is that of the input of a call without faults, made in base/reference by the first
// case prepared in the process.
std::string PrepareSysFaultFolder(const std::string& base, const SysFaultCase& c);

// The input path of the case's folder.
std::string SysFaultInput(const std::string& folder);

// Checks what the call of c left in folder after it ended with the error text errorText (returnMessage,
// or what the fatal path wrote on standard error; for a call that succeeded, its result text): the
// text, the files of the folder, the new and the older pictures, the input. Returns "" when all is as
// c says, else one line per difference.
std::string CheckSysFaultOutcome(const std::string& base, const SysFaultCase& c,
                                 const std::string& folder, const std::string& errorText);

// Runs c through the typed entry point in a fresh folder below base: arms its faults, makes the call,
// disarms them, checks that every fault was reached, what the call returned and left, and that
// nothing of the call is held; then calls again without faults, which must give the reference call's
// text and pictures. Returns "" when all is as c says, else one line per difference.
std::string RunSysFaultCase(const std::string& base, const SysFaultCase& c);

// Calls Tessaline.domain's entry point on the input of folder with lane-error plots, as the host does.
// A fatal error ends the process; returns the result text when the call succeeds.
std::string DomainCall(const std::string& folder);
